#!/bin/sh
# Shows a picture as a deuteranope would see it (Machado, Oliveira and Fernandes 2009, severity 1):
# the matrix works on linear RGB, so the picture is linearised first and encoded again after.
#   tools/simulate-deuteranope.sh shot.png shot-deuteranope.png
# Needs ImageMagick (Debian imagemagick).
set -eu
if [ $# -ne 2 ]; then
    echo "usage: $0 IN.png OUT.png" >&2
    exit 2
fi
convert "$1" -colorspace RGB -color-matrix \
    "0.367322 0.860646 -0.227968  0.280085 0.672501 0.047413  -0.011820 0.042940 0.968881" \
    -colorspace sRGB "$2"
