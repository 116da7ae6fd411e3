#!/usr/bin/env python3
"""Fails every system call of tessaly-cli once, one run at a time, and checks
that nothing is lost.

For each case (encryption and decryption of a text file, a CSV file and a
Word document, all with Japanese names and contents) the script counts the
calls of a clean run, then runs again once for each call and each error,
with strace making that one call fail. After each run:
  - the input is unchanged and no temporary file is left;
  - every file named on an "ok" line is right (an an_ file decrypts to what
    the clean run's decrypts to, a ge_ copy holds the input's bytes, a fu_
    file is the clean run's), and an "error" line names a known reason;
  - no other file appeared, and no written file is empty;
  - the program ended by itself (status 0 or 1).
A run that the crypto library stopped as it started, before the program
touched any file, is counted apart: libgcrypt aborts when it cannot read
its FIPS switch (/proc/sys/crypto/fips_enabled) for any reason but its
absence, by its own design.

Usage: scripts/fault_sweep.py TESSALY_CLI [--errors EIO,ENOSPC,EINTR] [--calls ...]
         [--publishing plain|no-noreplace|no-links]
(--publishing: as a file system without the no-replace rename, or without
it and without hard links, where every such call fails)
Needs strace. scripts/test.sh runs it over the test build's tessaly-cli.
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

KEY = "20240305140709"
CALLS = ["openat", "read", "write", "fsync", "close", "renameat2", "rename", "link",
         "unlink", "fchmod", "fchown", "newfstatat", "fstat", "mkdir", "getdents64"]
REASONS = {"unreadable", "limit", "unsupported-kind", "undecodable", "write-failed",
           "out-of-memory"}


def docx(text):
    """A minimal Word document holding one paragraph."""
    import io
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
        z.writestr("word/document.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
                   f'<w:body><w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:body></w:document>')
    return out.getvalue()


# UTF-8 Japanese that is valid cp932 too: an encoding taken by mistake
# gives other text, not a refusal.
INPUTS = {
    "txt": ("メモ.txt", "こんにちは".encode("utf-8")),
    "csv": ("名簿.csv", "こんにちは,x\r\n".encode("utf-8")),
    "docx": ("お知らせ.docx", docx("こんにちは")),
}
# How outputs take their names: as on most file systems, without the
# no-replace rename, or without it and without hard links.
PUBLISHING = {
    "plain": [],
    "no-noreplace": ["renameat2:error=EINVAL"],
    "no-links": ["renameat2:error=EINVAL", "link:error=EPERM"],
}


BASE_INJECTS = []


def run(cli, folder, args, inject=None):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    command = [cli, "--key-file", os.path.join(folder, "..", "tt.hed")] + args
    injects = BASE_INJECTS + ([inject] if inject else [])
    if injects:
        # strace injects only into the calls that it traces.
        traced = ",".join(sorted({i.split(":")[0] for i in injects}))
        prefix = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + traced]
        for i in injects:
            prefix += ["-e", f"inject={i}"]
        command = prefix + command
    done = subprocess.run(command, cwd=folder, env=env, capture_output=True, timeout=60)
    return (done.returncode, done.stdout.decode("utf-8", "replace"),
            done.stderr.decode("utf-8", "replace"))


def count_calls(cli, folder, args):
    log = os.path.join(folder, "..", "strace.log")
    injects = [a for i in BASE_INJECTS for a in ("-e", f"inject={i}")]
    subprocess.run(["strace", "-f", "-qq", "-o", log, "-e", "trace=" + ",".join(CALLS)] + injects +
                   [cli, "--key-file", os.path.join(folder, "..", "tt.hed")] + args,
                   cwd=folder, env=dict(os.environ, LC_ALL="C.UTF-8"), capture_output=True)
    counts = collections.Counter()
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"(?:\d+\s+)?(\w+)\(", line)
            if m and m.group(1) in CALLS:
                counts[m.group(1)] += 1
    os.remove(log)
    return counts


def meaning(data):
    """What a written file says: a Word document's main part (its ZIP entries
    carry the time they were written), any other file's bytes."""
    if data is None or not data.startswith(b"PK"):
        return data
    import io
    try:
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            return z.read("word/document.xml")
    except (zipfile.BadZipFile, KeyError):
        return b"damaged " + data


def snapshot(folder):
    return {name: open(os.path.join(folder, name), "rb").read()
            for name in sorted(os.listdir(folder))}


def decrypted(cli, path, scratch):
    """The bytes of the fu_ file that a clean run makes of an an_ file."""
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    shutil.copy(path, scratch)
    run(cli, scratch, ["decrypt", os.path.basename(path)])
    fus = [n for n in os.listdir(scratch) if n.startswith("fu_")]
    if len(fus) != 1:
        return None
    return meaning(open(os.path.join(scratch, fus[0]), "rb").read())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--errors", default="EIO,ENOSPC,EINTR")
    parser.add_argument("--calls", default=",".join(CALLS))
    parser.add_argument("--publishing", default="plain", choices=PUBLISHING)
    options = parser.parse_args()
    BASE_INJECTS.extend(PUBLISHING[options.publishing])
    cli = os.path.abspath(options.cli)
    errors = options.errors.split(",")
    # A call that fails for every run is not failed once more.
    fixed = {i.split(":")[0] for i in BASE_INJECTS}
    calls = [c for c in options.calls.split(",") if c not in fixed]
    root = tempfile.mkdtemp(prefix="tessaly-sweep-")
    with open(os.path.join(root, "tt.hed"), "w") as f:
        f.write(KEY)
    work = os.path.join(root, "work")
    scratch = os.path.join(root, "scratch")

    findings = []
    table = []
    stopped_by_library = 0
    for kind, (name, data) in INPUTS.items():
        # The encrypted file of this input and its clean decryption.
        os.makedirs(work)
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
        run(cli, work, ["encrypt", name])
        an_name = next(n for n in os.listdir(work) if n.startswith("an_"))
        an_bytes = open(os.path.join(work, an_name), "rb").read()
        expected_fu = decrypted(cli, os.path.join(work, an_name), scratch)
        shutil.rmtree(work)

        for flow in ("encrypt", "decrypt"):
            source_name, source = (name, data) if flow == "encrypt" else (an_name, an_bytes)

            def fresh():
                shutil.rmtree(work, ignore_errors=True)
                os.makedirs(work)
                with open(os.path.join(work, source_name), "wb") as f:
                    f.write(source)

            fresh()
            counts = count_calls(cli, work, [flow, source_name])
            runs = bad = 0
            for call in calls:
                for k in range(1, counts.get(call, 0) + 1):
                    for error in errors:
                        fresh()
                        status, out, err = run(cli, work, [flow, source_name],
                                               f"{call}:error={error}:when={k}")
                        runs += 1
                        if (status == -6 and "in libgcrypt" in err
                                and list(snapshot(work)) == [source_name]):
                            stopped_by_library += 1
                            continue
                        problem = judge(cli, work, scratch, flow, source_name, source,
                                        expected_fu, status, out)
                        if problem:
                            bad += 1
                            findings.append(f"{flow} {kind} {call}#{k} {error}: {problem}")
            table.append((flow, kind, runs, bad))
            shutil.rmtree(work, ignore_errors=True)

    print(f"{'flow':8} {'kind':5} {'runs':>5} {'faulty':>6}")
    for flow, kind, runs, bad in table:
        print(f"{flow:8} {kind:5} {runs:5} {bad:6}")
    print(f"total: {sum(r for _, _, r, _ in table)} runs, {len(findings)} faulty, "
          f"{stopped_by_library} stopped by the crypto library's start before any file")
    for finding in findings:
        print("  " + finding)
    shutil.rmtree(root, ignore_errors=True)
    return 1 if findings else 0


def judge(cli, work, scratch, flow, source_name, source, expected_fu, status, out):
    files = snapshot(work)
    if status == 127 and not out and list(files) == [source_name]:
        return None  # the loader failed: the program never started
    if status not in (0, 1, 2):
        return f"exit status {status}"
    if files.get(source_name) != source:
        return "the input changed"
    leftovers = [n for n in files if n.startswith(".tessaly-")]
    if leftovers:
        return "temporary file left"
    named = set()
    lines = [l for l in out.split("\n") if l]
    if status == 2 and not lines:
        # The result line could not be written (exit 2): whatever was
        # written must still be whole.
        fields = ["unreported"]
        named = {n for n in files if n != source_name}
    elif len(lines) != 1:
        return f"{len(lines)} result lines"
    else:
        fields = lines[0].split("\t")
    if fields[0] == "unreported":
        pass
    elif fields[0] == "ok":
        named = {os.path.basename(p) for p in fields[2:]}
        if len(named) != (2 if flow == "encrypt" else 1):
            return "ok without every output"
    elif fields[0] == "error":
        if fields[2] not in REASONS:
            return f"unknown reason {fields[2]}"
        named = {os.path.basename(p) for p in fields[3:]}
    else:
        return f"line {lines[0]!r}"
    others = set(files) - named - {source_name}
    if others:
        return f"files not named: {sorted(others)}"
    for n in named:
        content = files.get(n)
        if content is None:
            return f"named file {n} missing"
        if not content:
            return f"empty output {n}"
        if n.startswith("ge_") and content != source:
            return "ge_ differs from the input"
        if n.startswith("an_") and decrypted(cli, os.path.join(work, n), scratch) != expected_fu:
            return "an_ does not decrypt to the input"
        if n.startswith("fu_") and meaning(content) != expected_fu:
            return "fu_ differs"
    return None


if __name__ == "__main__":
    sys.exit(main())
