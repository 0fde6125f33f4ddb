"""PNG files decoded by netpbm's pngtopam, for the tests that read the
program's charts and frames and the browser's screenshots."""
import re
import subprocess
from pathlib import Path


def read_png(path):
    """(width, height, PNG colour type, rows of RGB bytes), the pixels decoded
    by netpbm's pngtopam, a decoder independent of ours that refuses bad
    checksums and truncated data; the colour type (2: RGB without alpha) read
    from the header."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", "no PNG header"
    run = subprocess.run(["pngtopam", str(path)], capture_output=True, timeout=60)
    assert run.returncode == 0, run.stderr.decode()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", run.stdout)  # 8 bits per sample
    assert header, run.stdout[:40]
    width, height, pixels = int(header[1]), int(header[2]), run.stdout[header.end():]
    stride = width * 3
    assert len(pixels) == stride * height
    return width, height, data[25], [pixels[y * stride:(y + 1) * stride] for y in range(height)]
