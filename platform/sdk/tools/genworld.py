#!/usr/bin/env python3
"""Writes a world file for the simulated platform with an organisation of any
size: departments under the root department 1 and people spread over them,
plus one account, "host", that may log in and sees the whole organisation.

    genworld.py --departments 5000 --people 100000 --seed 7 --out world.json

--chinese-names gives people names of two or three GB 2312 level-1
characters; --large-department N puts N of the people in department 2.
"""
import argparse
import hashlib
import json
import random


def chinese_name(rnd):
    """Two or three characters of GB 2312 level 1 (rows 0xB0 to 0xD7)."""
    chars = []
    for _ in range(rnd.choice((2, 3))):
        while True:
            hi, lo = rnd.randint(0xB0, 0xD7), rnd.randint(0xA1, 0xFE)
            if hi == 0xD7 and lo > 0xF9:  # the row's last five codes are empty
                continue
            chars.append(bytes((hi, lo)).decode("gb2312"))
            break
    return "".join(chars)


def build(departments, people, seed, password, chinese_names=False, large_department=0):
    rnd = random.Random(seed)
    im_domain = "im.gen.velmora.com"
    salt = "%016x" % rnd.getrandbits(64)
    servers = {
        "aps": {"ip": "127.0.60.10", "domain": "aps.gen.velmora.com"},
        "api": {"ip": "127.0.60.11", "domain": "api.gen.velmora.com"},
        "im": {"ip": "127.0.60.12", "domain": im_domain, "port": 5222},
    }
    login = {
        "servers": servers,
        "accounts": [{
            "account": "host",
            "salt": salt,
            "sha256": hashlib.sha256(bytes.fromhex(salt) + password.encode("utf-8")).hexdigest(),
            "e164": "1000000000000",
            "rights": ["conf"],
        }],
    }
    deps = [{"id": 1, "name": "Company", "parent": 0, "order": 0}]
    for i in range(2, departments + 1):
        # Parents come before their children, so every department reaches the root.
        parent = rnd.randint(1, i - 1) if i > 2 else 1
        deps.append({"id": i, "name": "Department %d" % i, "parent": parent, "order": rnd.randint(0, 999)})
    folks = []
    for n in range(people):
        account = "host" if n == 0 else "user%06d" % n
        folks.append({
            "jid": "%s@%s" % (account, im_domain),
            "account": account,
            "kaid": "k-%s" % account,
            "name": chinese_name(rnd) if chinese_names else "User %d" % n,
            "e164": "%013d" % (1000000000000 + n),
            "email": "%s@mail.gen.velmora.com" % account,
            "department": 1 if n == 0 else 2 if n <= large_department else rnd.randint(1, max(1, departments)),
            "portrait": "portrait/%s.png" % account,
            "domain": "domain-1",
        })
    return {
        "login": login,
        "im": {"accounts": {"host": {"email": "host@mail.gen.velmora.com", "groups": [], "contacts": []}}},
        "organisation": {"version": rnd.randint(1, 1 << 40), "departments": deps, "people": folks},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--departments", type=int, default=10)
    parser.add_argument("--people", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--password", default="Host-123")
    parser.add_argument("--chinese-names", action="store_true")
    parser.add_argument("--large-department", type=int, default=0, metavar="N")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if args.departments < 1 or args.people < 1:
        parser.error("at least one department and one person")
    if args.large_department and (args.departments < 2 or args.large_department >= args.people):
        parser.error("a large department needs a department 2 and fewer people than there are")
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(build(args.departments, args.people, args.seed, args.password, args.chinese_names,
                        args.large_department), f, ensure_ascii=False)


if __name__ == "__main__":
    main()
