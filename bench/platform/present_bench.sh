#!/bin/sh
# The processor time of presenting a frame in a window that fills a
# 1920 x 1080 and a 3840 x 2160 desktop (Xvfb), with SDL's software renderer
# (goals 8 ms and 25 ms), with the renderer the editor takes by itself (the
# software one where OpenGL would run on Mesa's software rasterizer) and
# with OpenGL asked for by name (no goal: without a GPU it runs on the
# processor). Fails when the software or the default renderer misses a goal.
#   bench/platform/present_bench.sh build/bench/platform/bench_present [FRAMES]
set -u
usage="usage: present_bench.sh PATH/TO/bench_present [FRAMES]"
bench=${1:?$usage}
frames=${2:-120}

# shellcheck source-path=SCRIPTDIR source=../../tests/xvfb.sh
. "$(dirname "$0")/../../tests/xvfb.sh"
need_tools Xvfb

start_work "$bench"
status=0
for case in "1920x1080 8" "3840x2160 25"; do
    size=${case% *}
    goal=${case#* }
    rm -f "$work/display"
    start_xvfb "$size"
    SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$bench" "$frames" "$goal" || status=1
    SDL_AUDIODRIVER=dummy "$bench" "$frames" "$goal" || status=1
    # OpenGL asked for by name: the GPU path, here on Mesa's rasterizer.
    SDL_RENDER_DRIVER=opengl SDL_AUDIODRIVER=dummy "$bench" "$frames" 0
    stop_process "$xvfb_pid"
    xvfb_pid=""
done
exit "$status"
