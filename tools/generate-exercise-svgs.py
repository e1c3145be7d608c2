#!/usr/bin/env python3
"""Draws the pictures of the built-in exercises: a figure in the start and end positions of the movement.

Every picture name that the exercise lists give in `icon` and `image`, and the ones that data fixes
set, gets an icon "<name>" (the end position) and the animation frames "<name>-1" (start) and
"<name>-2" (end) of the detail screen. The movement table (tools/exercise-movements.csv) gives each
picture's movement pattern, body position, equipment and trained muscles; exercise_figure.py draws
them. Each picture is written as SVG into the SVG folder and converted into <picture>.png and
<picture>@2x.png in the image folder, by librsvg in this process (one rsvg-convert process per
picture would cost more than the drawing), on as many threads as there are processors.

A picture is converted again only when its SVG text changed or one of its PNGs is missing. The
stamp lists every picture drawn with the hash of its SVG; pictures of a former run that are no
longer listed are removed.
"""

import argparse
import concurrent.futures
import ctypes
import csv
import hashlib
import os
import sys
from pathlib import Path

import exercise_figure
from exercise_figure import Plan

ICON_SIZE = 44  # points
FRAME_SIZE = 280

# The muscle group's colour, which the icons of the muscle-group list share.
GROUPS = {
    "Abdominals": "#F08A24",
    "Arms": "#D64541",
    "Back": "#3B7DD8",
    "Chest": "#C2417F",
    "Shoulders": "#8A56C2",
    "Legs": "#2E9C6A",
    "Cardio": "#E5A823",
    "Stretch": "#2A9DA6",
}
OTHER_GROUP = "#EF5A28"

# Picture names that data fixes write into EXERCISE, with the id of the exercise that gets them.
DATA_FIX_PICTURES = {"Single-Leg-Squat-Barbell": "1000235"}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", type=Path, required=True, help="the movement of every picture")
    parser.add_argument("--svg-dir", type=Path, required=True)
    parser.add_argument("--image-dir", type=Path, required=True)
    parser.add_argument("--stamp", type=Path, required=True)
    parser.add_argument("exercise_lists", type=Path, nargs="+")
    return parser.parse_args()


def picture_groups(exercise_lists):
    """Picture name -> muscle group. A picture shared by several exercises takes the group of the
    exercise named after it."""
    groups = {}
    groups_by_id = {}
    for path in exercise_lists:
        with path.open(encoding="utf-8", newline="") as file:
            for row in csv.DictReader(file, delimiter=";"):
                if row["id"] == "id":
                    continue
                groups_by_id.setdefault(row["id"], row["musclegroup"])
                for picture in {row["icon"], row["image"]}:
                    if picture not in groups or row["name"] == picture + "N":
                        groups[picture] = row["musclegroup"]
    for picture, exercise_id in DATA_FIX_PICTURES.items():
        groups.setdefault(picture, groups_by_id.get(exercise_id, ""))
    return groups


def read_table(table):
    """Picture name -> the Plan of its movement."""
    plans = {}
    with table.open(encoding="utf-8", newline="") as file:
        for row in csv.DictReader(file, delimiter=";"):
            plans[row["picture"]] = Plan(row["pattern"], row["position"], row["equipment"],
                                         tuple(row["muscles"].split("|")),
                                         frozenset(filter(None, row["variants"].split("+"))))
    return plans


def pictures_of(picture, group, plan):
    """(name, SVG text) of the icon and of both frames of one exercise picture."""
    colour = GROUPS.get(group, OTHER_GROUP)
    icon, frames = exercise_figure.pictures(plan, colour, ICON_SIZE, FRAME_SIZE)
    yield picture, icon
    for frame, text in enumerate(frames):
        yield f"{picture}-{frame + 1}", text


def png_paths(image_dir, name):
    return image_dir / f"{name}.png", image_dir / f"{name}@2x.png"


def write_if_changed(path, text):
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


class RsvgRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double),
                ("width", ctypes.c_double), ("height", ctypes.c_double)]


class GError(ctypes.Structure):
    _fields_ = [("domain", ctypes.c_uint32), ("code", ctypes.c_int), ("message", ctypes.c_char_p)]


class Renderer:
    """librsvg and cairo through ctypes, which releases the interpreter lock during each call."""

    CAIRO_FORMAT_ARGB32 = 0

    def __init__(self):
        self.rsvg = ctypes.CDLL("librsvg-2.so.2")
        self.cairo = ctypes.CDLL("libcairo.so.2")
        self.gobject = ctypes.CDLL("libgobject-2.0.so.0")
        self.glib = ctypes.CDLL("libglib-2.0.so.0")
        error_pointer = ctypes.POINTER(ctypes.POINTER(GError))
        self.rsvg.rsvg_handle_new_from_data.restype = ctypes.c_void_p
        self.rsvg.rsvg_handle_new_from_data.argtypes = [ctypes.c_char_p, ctypes.c_size_t, error_pointer]
        self.rsvg.rsvg_handle_get_intrinsic_size_in_pixels.restype = ctypes.c_int
        self.rsvg.rsvg_handle_get_intrinsic_size_in_pixels.argtypes = [
            ctypes.c_void_p, ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
        self.rsvg.rsvg_handle_render_document.restype = ctypes.c_int
        self.rsvg.rsvg_handle_render_document.argtypes = [
            ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(RsvgRectangle), error_pointer]
        self.cairo.cairo_image_surface_create.restype = ctypes.c_void_p
        self.cairo.cairo_image_surface_create.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]
        self.cairo.cairo_create.restype = ctypes.c_void_p
        self.cairo.cairo_create.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_destroy.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_surface_destroy.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_surface_write_to_png.restype = ctypes.c_int
        self.cairo.cairo_surface_write_to_png.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.gobject.g_object_unref.argtypes = [ctypes.c_void_p]
        self.glib.g_error_free.argtypes = [ctypes.POINTER(GError)]

    def _failure(self, error):
        message = error.contents.message.decode("utf-8", "replace") if error else "unknown error"
        if error:
            self.glib.g_error_free(error)
        return message

    def render(self, svg_text, zoom, target):
        """Draws the SVG at its own size times zoom into a PNG; an error text when that fails."""
        data = svg_text.encode("utf-8")
        error = ctypes.POINTER(GError)()
        handle = self.rsvg.rsvg_handle_new_from_data(data, len(data), ctypes.byref(error))
        if not handle:
            return self._failure(error)
        try:
            width, height = ctypes.c_double(), ctypes.c_double()
            if not self.rsvg.rsvg_handle_get_intrinsic_size_in_pixels(
                    handle, ctypes.byref(width), ctypes.byref(height)):
                return "no width and height"
            pixels_wide, pixels_high = round(width.value * zoom), round(height.value * zoom)
            surface = self.cairo.cairo_image_surface_create(self.CAIRO_FORMAT_ARGB32, pixels_wide, pixels_high)
            context = self.cairo.cairo_create(surface)
            try:
                viewport = RsvgRectangle(0, 0, pixels_wide, pixels_high)
                if not self.rsvg.rsvg_handle_render_document(
                        handle, context, ctypes.byref(viewport), ctypes.byref(error)):
                    return self._failure(error)
                if self.cairo.cairo_surface_write_to_png(surface, str(target).encode()) != 0:
                    return f"cannot write {target}"
                return None
            finally:
                self.cairo.cairo_destroy(context)
                self.cairo.cairo_surface_destroy(surface)
        finally:
            self.gobject.g_object_unref(handle)


def convert(renderer, svg, text, image_dir, name):
    """Both PNGs, each written beside its place and then moved there, so that a reader never sees
    half a file."""
    for zoom, target in zip((1, 2), png_paths(image_dir, name)):
        partial = target.with_name(f"{target.name}.{os.getpid()}.part")
        error = renderer.render(text, zoom, partial)
        if error:
            partial.unlink(missing_ok=True)
            return f"{svg}: {error}"
        os.replace(partial, target)
    return None


def read_stamp(stamp):
    if not stamp.exists():
        return {}
    entries = (line.split("\t") for line in stamp.read_text(encoding="utf-8").splitlines() if "\t" in line)
    return {name: digest for name, digest in entries}


def main():
    arguments = parse_arguments()
    groups = picture_groups(arguments.exercise_lists)
    plans = read_table(arguments.table)
    unplanned = sorted(set(groups) - set(plans))
    if unplanned:
        sys.exit(f"{arguments.table} has no movement for: {', '.join(unplanned)}")

    arguments.svg_dir.mkdir(parents=True, exist_ok=True)
    arguments.image_dir.mkdir(parents=True, exist_ok=True)
    drawn = read_stamp(arguments.stamp)
    digests = {}
    outdated = []
    for picture in sorted(groups):
        for name, text in pictures_of(picture, groups[picture], plans[picture]):
            svg = arguments.svg_dir / f"{name}.svg"
            write_if_changed(svg, text)
            digests[name] = hashlib.sha1(text.encode("utf-8")).hexdigest()
            missing = not all(path.exists() for path in png_paths(arguments.image_dir, name))
            if missing or drawn.get(name) != digests[name]:
                outdated.append((svg, text, name))

    renderer = Renderer()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        errors = [error for error in pool.map(
            lambda job: convert(renderer, job[0], job[1], arguments.image_dir, job[2]), outdated) if error]
    if errors:
        sys.exit("\n".join(errors))

    removed = [name for name in drawn if name not in digests]
    for name in removed:
        for path in png_paths(arguments.image_dir, name):
            path.unlink(missing_ok=True)
    arguments.stamp.write_text("".join(f"{name}\t{digests[name]}\n" for name in sorted(digests)), encoding="utf-8")
    print(f"Exercise pictures: {len(groups)} exercises, {len(digests)} pictures, "
          f"{len(outdated)} drawn, {len(removed)} removed")


if __name__ == "__main__":
    main()
