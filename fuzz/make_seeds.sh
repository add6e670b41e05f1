#!/usr/bin/env bash
# Writes the small seeds of every format into fuzz/seeds/NAME/: a few files of
# each kind and variant a title may hold (bit depths, palettes, interlacing,
# sample formats, containers), each a few hundred bytes to a few KB, so that
# every target starts from inputs it can grow quickly. The seeds are kept in
# the repository; run this again after changing it. Needs ImageMagick,
# ffmpeg, sqlite3 and python3.
#   fuzz/make_seeds.sh [DEMO_TITLE]   (a demo title gives the database schema)
set -euo pipefail
cd "$(dirname "$0")"
DEMO="${1:-}"
out=seeds
rm -rf "$out"
mkdir -p "$out"/{ini,atx,hsp,cursor,picture,wav,database,tree,panorama,corpus,video}

# INI: the keys the guide reads, a few values odd.
printf '[parameters]\r\npictures=media\\\r\ndata=data\\\r\ndatabase=guida\r\ntitolo=Guida\r\nwin=0\r\naudio=1\r\nx_video=65\r\ny_video=-7\r\nfast=1\r\n' >"$out/ini/small.ini"
printf '; comment\n[other]\ntitolo=x\n[parameters]\ntitolo = spaced \nmessaggio 256a=a=b\nquib=99999\n' >"$out/ini/sections.ini"

# .atx and plain text.
printf '<p><b>Roma</b> e <i>Firenze</i><br><font color="#a03020">rosso</font> <a href="#1011">link</a></p>\n' >"$out/atx/small.atx"
printf '<p>a &amp; b &lt; c &#232; &eacute;<p>unclosed <b><i>x</b></i><a href="#-5">y</a><font color="red">z' >"$out/atx/odd.atx"
printf 'Plain text\r\nwith CR LF\nand \xc3\xa8 UTF-8\n' >"$out/atx/plain.txt"
# Characters of two, three and four bytes, entities, tags and a link, close together.
printf '<p>caff\xc3\xa8 \xe2\x82\xac5 \xf0\x9f\x98\x80 &eacute;&#232;&amp;<b>Roma</b> <font color="#a03020">rosso</font> <a href="#1011">Roma <i>antica</i></a> &lt;fine&gt;</p>\n' >"$out/atx/mixed.atx"

# .hsp hot-spot maps.
printf 'HSP 1\nrect 1 10 10 100 50\npoly 2 0 0 50 0 25 40\n' >"$out/hsp/small.hsp"
printf 'HSP 1\r\n# c\r\nrect 3 -5 -5 700 500\r\npoly 4 1 1 2 2\r\nellipse 5 1 2\r\n' >"$out/hsp/odd.hsp"

# .tls tree files.
printf 'guida-tls 1\n0\t100\t1\t0\tCitta\n1\t101\t0\t1\tRoma\n2\t1011\t0\t0\tFori\n0\t200\t-1\t0\tSud\n' >"$out/tree/small.tls"
printf 'guida-tls 1\r\n0\t1\t1\t0\tx\r\n3\t2\t0\t0\tskip\r\n0\tx\t0\t0\tbad\r\n' >"$out/tree/odd.tls"

# .pan manifests.
printf 'PAN 1\npicture p.png\npan0 10\nhorizon 60\nvertical 50\nview 10 2 60\nhotspot 1 10 10 20 20 chiesa\n' >"$out/panorama/small.pan"
printf 'PAN 1\r\npicture p.jpg\r\nhotspot 2 700 -5 9999 9 x\r\nmystery\r\n' >"$out/panorama/odd.pan"

# The search corpus: records in brackets.
printf '[9999]\nPresentazione\n\nTesto della guida.\n[1011]\nRoma\n\nIl Colosseo, citt\xc3\xa0 eterna.\n[12]\n' >"$out/corpus/small.txt"

# Pictures: every BMP depth, PNG colour types and interlacing, JPEG variants.
pic() { convert -size 8x6 gradient:red-blue "$@"; }
pic -type bilevel BMP3:"$out/picture/1bit.bmp"
pic -colors 16 -type palette BMP3:"$out/picture/4bit.bmp"
convert -seed 1 -size 16x16 plasma: -colors 200 -type palette BMP3:"$out/picture/8bit.bmp"
pic -colors 200 -type palette -compress RLE BMP3:"$out/picture/8bit-rle.bmp"
pic -type truecolor BMP3:"$out/picture/24bit.bmp"
pic -alpha set -channel A -evaluate set 50% -type truecoloralpha BMP:"$out/picture/32bit.bmp"
pic -flip BMP3:"$out/picture/topdown.bmp"
pic -type grayscale PNG8:"$out/picture/gray.png"
pic -colors 16 PNG8:"$out/picture/palette.png"
pic PNG24:"$out/picture/rgb.png"
pic -alpha set -channel A -evaluate set 50% PNG32:"$out/picture/rgba.png"
pic -interlace PNG PNG24:"$out/picture/interlaced.png"
pic -quality 50 "$out/picture/baseline.jpg"
pic -interlace JPEG -quality 50 "$out/picture/progressive.jpg"
pic -colorspace gray -quality 50 "$out/picture/gray.jpg"

# Cursors: 32-bit and 1-bit images, 2 x 2 and 16 x 16, a hot spot inside.
python3 - "$out/cursor" <<'PY'
import struct, sys
d = sys.argv[1]
def cur(path, w, h, bits, hot):
    colors = 2 if bits == 1 else 0
    row = ((w * bits + 31) // 32) * 4
    mask_row = ((w + 31) // 32) * 4
    pixels = bytes([0x80] * (row * h))
    mask = bytes(mask_row * h)
    palette = b"\x00\x00\x00\x00\xff\xff\xff\x00" if bits == 1 else b""
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bits, 0, len(pixels) + len(mask), 0, 0, colors, 0)
    image = info + palette + pixels + mask
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, colors, 0, hot[0], hot[1], len(image), 6 + 16)
    open(path, "wb").write(head + entry + image)
cur(d + "/argb.cur", 2, 2, 32, (1, 1))
cur(d + "/mono.cur", 16, 16, 1, (3, 4))
PY

# WAV: PCM 8 and 16 bits, mono and stereo, float, mu-law, IMA and MS ADPCM.
wav() { ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=$1:duration=0.02" -ac "$2" -c:a "$3" "$out/wav/$4"; }
wav 11025 1 pcm_u8 u8-mono.wav
wav 22050 2 pcm_s16le s16-stereo.wav
wav 8000 1 pcm_f32le float.wav
wav 8000 1 pcm_mulaw mulaw.wav
wav 8000 1 pcm_alaw alaw.wav
wav 22050 1 adpcm_ima_wav ima-adpcm.wav
wav 22050 2 adpcm_ms ms-adpcm.wav

# Clips: tiny AVI (MPEG-4, MJPEG, raw) and MPEG program streams, with and without sound.
clip() { ffmpeg -v error -f lavfi -i "testsrc=size=32x24:rate=25:duration=0.24" "$@"; }
clip -c:v mpeg4 -q:v 20 "$out/video/mpeg4.avi"
clip -c:v mjpeg -q:v 20 "$out/video/mjpeg.avi"
clip -f lavfi -i "sine=sample_rate=8000:duration=0.24" -c:v mpeg1video -q:v 20 -c:a mp2 -b:a 32k -f mpeg "$out/video/sound.mpg"
clip -c:v mpeg1video -q:v 20 -f mpeg "$out/video/silent.mpg"
clip -c:v rawvideo -pix_fmt bgr24 -vf scale=8x6 "$out/video/raw.avi"
# Clips whose sound changes kind in mid-stream (channels, rate, sample format):
# two pieces joined end to end, as a damaged or spliced file may be.
piece() { # SECONDS RATE CHANNELS CODEC FORMAT FILE
  ffmpeg -v error -f lavfi -i "testsrc=size=16x16:rate=25:duration=$1" -f lavfi -i "sine=sample_rate=$2:duration=$1" \
    -ac "$3" -c:v mpeg1video -q:v 31 -c:a "$4" -b:a 64k -f "$5" "$6"
}
spliced() { # NAME FORMAT FIRST... -- SECOND...
  local name=$1 format=$2 tmp
  tmp=$(mktemp -d)
  shift 2
  piece 0.04 "$1" "$2" "$3" "$format" "$tmp/a"
  piece 0.2 "$5" "$6" "$7" "$format" "$tmp/b"
  cat "$tmp/a" "$tmp/b" >"$out/video/$name"
  rm -rf "$tmp"
}
spliced mono-to-stereo.mpg mpeg 22050 1 mp2 -- 22050 2 mp2
spliced rate-change.mpg mpeg 22050 2 mp2 -- 44100 2 mp2
spliced six-to-two-channels.mpg mpeg 48000 6 ac3 -- 48000 2 ac3
spliced stereo-to-mono.ts mpegts 22050 2 mp2 -- 22050 1 mp2

# The database: the engine's tables, a row or two each, in small pages.
if [ -n "$DEMO" ]; then
  db="$out/database/small.mdb"
  {
    echo "PRAGMA page_size=512;"
    sqlite3 "$DEMO/data/guida.mdb" .schema
    for t in $(sqlite3 "$DEMO/data/guida.mdb" .tables); do
      echo "INSERT INTO $t SELECT * FROM src.$t LIMIT 2;"
    done
  } | sed '1a ATTACH DATABASE '"'$DEMO/data/guida.mdb'"' AS src;' | sqlite3 "$db"
  sqlite3 "$db" "VACUUM;"
fi
find "$out" -type f -printf '%s\t%p\n' | sort -k2
