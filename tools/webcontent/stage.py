#!/usr/bin/env python3
"""Stages the content a web build packs beside the game, from a desktop build: its kept
rasters as they are, its sounds as Ogg Vorbis instead of WAV (a tenth of the download), the
introduction clip drawn again by its introvid at a lighter bit rate (every first visit
downloads it), and a subset of the CJK font holding GB2312 and every character the content
and the game's texts use (about 3 MB instead of 19.5 MB).

usage: stage.py SOURCE_TREE HOST_BUILD_DIR OUTPUT_DIR
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

FONT = Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
SIMPLIFIED_CHINESE_FACE = 2  # JP=0, KR=1, SC=2, TC=3, HK=4
# Where the game finds text: the content tree and the sources of every folder that draws.
TEXT_FOLDERS = ["resources", "core", "data", "content", "net", "game", "ui", "rewards",
                "screens", "native", "app", "engine"]
TEXT_SUFFIXES = {".json", ".txt", ".cpp", ".h", ".md"}
OGG_QUALITY = "4"
VIDEO_BIT_RATE = "1200000"
# Debian's fontTools (python3-fonttools) belongs to the system's interpreter, whichever
# python runs this script.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def gb2312_characters():
    """Every character GB2312 encodes (rows 0xA1-0xF7, cells 0xA1-0xFE)."""
    chars = []
    for row in range(0xA1, 0xF8):
        for cell in range(0xA1, 0xFF):
            try:
                chars.append(bytes([row, cell]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def used_characters(source):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder in TEXT_FOLDERS:
        for path in (source / folder).rglob("*"):
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    return {c for c in chars if c.isprintable() or c in "\u3000"}


def fresh(target, *inputs):
    return target.exists() and all(target.stat().st_mtime >= i.stat().st_mtime for i in inputs)


def subset_font(source, out):
    target = out / "fonts" / "NotoSansCJKsc-Regular-subset.otf"
    target.parent.mkdir(parents=True, exist_ok=True)
    chars = set(gb2312_characters()) | used_characters(source)
    text_file = out / "fonts" / "characters.txt"
    text = "".join(sorted(chars))
    if text_file.exists() and text_file.read_text(encoding="utf-8") == text and target.exists():
        return
    text_file.write_text(text, encoding="utf-8")
    subprocess.run([SYSTEM_PYTHON, "-m", "fontTools.subset", str(FONT), f"--font-number={SIMPLIFIED_CHINESE_FACE}",
                    f"--text-file={text_file}", "--layout-features=*", "--no-hinting",
                    "--desubroutinize", f"--output-file={target}"], check=True)
    print(f"stage: {target.name}: {len(chars)} characters, {target.stat().st_size >> 10} KB")


def copy_tree(source, target):
    for path in source.rglob("*"):
        if not path.is_file():
            continue
        dest = target / path.relative_to(source)
        if not fresh(dest, path):
            dest.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(path, dest)


def encode_sounds(source, target):
    target.mkdir(parents=True, exist_ok=True)
    for wav in source.glob("*.wav"):
        ogg = target / (wav.stem + ".ogg")
        if fresh(ogg, wav):
            continue
        subprocess.run(["oggenc", "--quiet", "-q", OGG_QUALITY, "-o", str(ogg), str(wav)],
                       check=True)


def draw_video(source, introvid, target):
    clip = target / "Intro.mp4"
    if fresh(clip, introvid):
        return
    target.mkdir(parents=True, exist_ok=True)
    subprocess.run([str(introvid), str(source / "resources"), str(clip), VIDEO_BIT_RATE],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SDL_VIDEODRIVER="dummy"))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, host, out = (Path(a) for a in sys.argv[1:])
    generated = host / "generated"
    introvid = host / "tools" / "introvid" / "introvid"
    if not (generated / "Rasters").is_dir() or not introvid.exists():
        sys.exit(f"stage: {host} holds no generated content (build the desktop tree first)")
    copy_tree(generated / "Rasters", out / "generated" / "Rasters")
    draw_video(source, introvid, out / "generated" / "Videos")
    encode_sounds(generated / "Audios", out / "generated" / "Audios")
    subset_font(source, out)
    (out / "stamp").touch()


if __name__ == "__main__":
    main()
