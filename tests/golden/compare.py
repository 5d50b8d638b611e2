"""Compares the golden check's pictures with their references.

usage: compare.py ACTUAL_FOLDER REFERENCE_FOLDER ARTIFACT_FOLDER

Every NAME.png in ACTUAL_FOLDER is compared with REFERENCE_FOLDER/NAME.png.
Two pictures match when they have the same size and no pixel differs by
more than TOLERANCE in any of its red, green and blue values (0..255). On a
mismatch the actual picture and a diff picture (NAME.diff.png: the
reference greyed and faded, every differing pixel in pure red) go to
ARTIFACT_FOLDER. A picture without a reference, and a reference without a
picture, fail as well. Exit status 1 on any failure; every failure is
named on standard error.
"""

import os
import shutil
import subprocess
import sys

# The fonts and Wine are the Debian packages the set-up installs, so a
# repeated render gives the same bytes; the small allowance only absorbs
# rounding in a blend, never a moved edge or a changed colour.
TOLERANCE = 8


def read_rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = (int(v) for v in size.stdout.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return width, height, data


def write_diff(path, width, reference, actual):
    out = bytearray()
    count = 0
    for i in range(0, len(reference), 3):
        if max(abs(reference[i + k] - actual[i + k]) for k in range(3)) > TOLERANCE:
            out += b"\xff\x00\x00"
            count += 1
        else:
            grey = (reference[i] + reference[i + 1] + reference[i + 2]) // 3
            faded = 160 + grey * 95 // 255
            out += bytes((faded, faded, faded))
    height = len(reference) // 3 // width
    subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "rgb:-", "-strip", path],
                   input=bytes(out), check=True)
    return count


def differing(reference, actual):
    if reference == actual:
        return 0
    return sum(1 for i in range(0, len(reference), 3)
               if max(abs(reference[i + k] - actual[i + k]) for k in range(3)) > TOLERANCE)


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    actual_dir, reference_dir, artifact_dir = sys.argv[1:]
    names = sorted(n[:-4] for n in os.listdir(actual_dir) if n.endswith(".png"))
    references = sorted(n[:-4] for n in os.listdir(reference_dir) if n.endswith(".png"))
    failures = []

    def keep(name):
        os.makedirs(artifact_dir, exist_ok=True)
        shutil.copyfile(os.path.join(actual_dir, name + ".png"), os.path.join(artifact_dir, name + ".png"))

    for name in names:
        reference = os.path.join(reference_dir, name + ".png")
        if not os.path.exists(reference):
            keep(name)
            failures.append("%s: no reference tests/golden/%s.png (the picture is in %s)" % (name, name, artifact_dir))
            continue
        rw, rh, rdata = read_rgb(reference)
        aw, ah, adata = read_rgb(os.path.join(actual_dir, name + ".png"))
        if (rw, rh) != (aw, ah):
            keep(name)
            failures.append("%s: %dx%d, the reference is %dx%d (actual picture in %s)" % (name, aw, ah, rw, rh, artifact_dir))
            continue
        if differing(rdata, adata) == 0:
            continue
        keep(name)
        count = write_diff(os.path.join(artifact_dir, name + ".diff.png"), rw, rdata, adata)
        failures.append("%s: %d pixels differ (%s/%s.png, %s/%s.diff.png)" % (name, count, artifact_dir, name,
                                                                             artifact_dir, name))
    for name in references:
        if name not in names:
            failures.append("%s: the reference tests/golden/%s.png has no picture" % (name, name))
    for line in failures:
        sys.stderr.write("golden: %s\n" % line)
    print("golden: %d pictures compared, %d failed" % (len(names), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
