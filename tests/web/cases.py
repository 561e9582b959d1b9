#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The browser tests' side of the rules of tests/e2e/model.py, in JSON on
standard output, each byte as the character of the same number:

  cases.py inputs COUNT SEED   the random inputs of the differential
  cases.py model                for each input of the JSON list on standard
                               input: [standard output, standard error, status]
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import differential  # noqa: E402
import model  # noqa: E402


def main():
    if sys.argv[1:2] == ["inputs"]:
        rng = random.Random(int(sys.argv[3]))
        inputs = [differential.random_input(rng) for _ in range(int(sys.argv[2]))]
        json.dump([i.decode("latin-1") for i in inputs], sys.stdout)
    elif sys.argv[1:] == ["model"]:
        runs = [model.run(i.encode("latin-1")) for i in json.load(sys.stdin)]
        json.dump([[o.decode("latin-1"), e.decode("latin-1"), s] for o, e, s in runs], sys.stdout)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
