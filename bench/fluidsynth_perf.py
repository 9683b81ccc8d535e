#!/usr/bin/env python3
"""Renders a MIDI file through FluidSynth's library and reports, like
belvantine-fileperf, the CPU time of start-up (creating the synthesizer and
loading the soundfont) and of the render apart, and the voices that sounded,
counted after every host block.

    bench/fluidsynth_perf.py SOUNDFONT FILE.mid FRAMES [--polyphony N] [--block FRAMES]

FRAMES is the length to render (the same as the other synthesizer's). Reverb
and chorus are off, one core, 44100 Hz; the MIDI player runs on the sample
clock, so it follows the frames rendered. Each block's time includes one
library call through ctypes (about a microsecond), under 0.1% of a block of a
dense file. For comparisons only: FluidSynth is the speed peer, installed from
the distribution's packages (fluidsynth, fluid-soundfont-gm).
"""
import argparse
import ctypes
import time

FLUID_PLAYER_PLAYING = 1


def load_library():
    lib = ctypes.CDLL("libfluidsynth.so.3")
    lib.new_fluid_settings.restype = ctypes.c_void_p
    lib.new_fluid_synth.restype = ctypes.c_void_p
    lib.new_fluid_synth.argtypes = [ctypes.c_void_p]
    lib.new_fluid_player.restype = ctypes.c_void_p
    lib.new_fluid_player.argtypes = [ctypes.c_void_p]
    lib.fluid_settings_setint.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.fluid_settings_setnum.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_double]
    lib.fluid_settings_setstr.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
    lib.fluid_synth_sfload.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.fluid_player_add.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.fluid_player_play.argtypes = [ctypes.c_void_p]
    lib.fluid_synth_write_float.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.fluid_synth_get_active_voice_count.argtypes = [ctypes.c_void_p]
    for name in ("delete_fluid_player", "delete_fluid_synth", "delete_fluid_settings"):
        getattr(lib, name).argtypes = [ctypes.c_void_p]
    return lib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("soundfont")
    parser.add_argument("midi")
    parser.add_argument("frames", type=int)
    parser.add_argument("--polyphony", type=int, default=128)
    parser.add_argument("--block", type=int, default=512)
    args = parser.parse_args()
    lib = load_library()

    begin = time.thread_time()
    settings = lib.new_fluid_settings()
    lib.fluid_settings_setnum(settings, b"synth.sample-rate", 44100.0)
    lib.fluid_settings_setint(settings, b"synth.polyphony", args.polyphony)
    lib.fluid_settings_setint(settings, b"synth.reverb.active", 0)
    lib.fluid_settings_setint(settings, b"synth.chorus.active", 0)
    lib.fluid_settings_setint(settings, b"synth.cpu-cores", 1)
    lib.fluid_settings_setstr(settings, b"player.timing-source", b"sample")
    synth = lib.new_fluid_synth(settings)
    if not synth or lib.fluid_synth_sfload(synth, args.soundfont.encode(), 1) < 0:
        raise SystemExit(f"{args.soundfont}: FluidSynth could not load it")
    player = lib.new_fluid_player(synth)
    if not player or lib.fluid_player_add(player, args.midi.encode()) != 0:
        raise SystemExit(f"{args.midi}: FluidSynth could not read it")
    startup = time.thread_time() - begin

    lib.fluid_player_play(player)
    left = (ctypes.c_float * args.block)()
    right = (ctypes.c_float * args.block)()
    render = 0.0
    voice_frames = 0
    peak = 0
    for at in range(0, args.frames, args.block):
        length = min(args.block, args.frames - at)
        begin = time.thread_time()
        lib.fluid_synth_write_float(synth, length, left, 0, 1, right, 0, 1)
        render += time.thread_time() - begin
        voices = lib.fluid_synth_get_active_voice_count(synth)
        voice_frames += voices * length
        peak = max(peak, voices)
    lib.delete_fluid_player(player)
    lib.delete_fluid_synth(synth)
    lib.delete_fluid_settings(settings)

    print(f"fileperf: startup_cpu_seconds={startup:.6f}")
    print(f"fileperf: render_cpu_seconds={render:.6f}")
    print(f"fileperf: frames={args.frames}")
    print(f"fileperf: voice_frames={voice_frames}")
    print(f"fileperf: stream_frames={voice_frames}")
    print(f"fileperf: peak_streams={peak}")


if __name__ == "__main__":
    main()
