"""Draws a side view figure in the start and end positions of an exercise, with its equipment."""

import math
from dataclasses import dataclass, field, replace

# Lengths of the figure's parts, in drawing units.
TORSO, NECK, HEAD = 24.0, 3.5, 5.4
UPPER_ARM, FOREARM = 12.5, 12.0
THIGH, SHIN, FOOT = 16.0, 16.0, 5.0
LIMB, TRUNK = 5.2, 9.0

INK = "#323A45"
FAR_INK = "#8C95A1"
STEEL = "#59626E"
PLATE = "#1F252D"
# The colours of the primary and secondary muscles on the body figure.
PRIMARY, SECONDARY = "#EF5A28", "#F7B538"


@dataclass(frozen=True)
class Pose:
    """Segment angles in degrees (0 points right, 90 down). The arms' `raise_` is measured from
    hanging along the body towards the front, `flex` is the elbow's bend; `*_far` are the limbs on
    the far side. `anchor` names the point that stays in place."""
    torso: float = -90
    thigh: float = 90
    shin: float = 90
    thigh_far: float | None = None
    shin_far: float | None = None
    raise_: float = 0
    flex: float = 10
    raise_far: float | None = None
    flex_far: float | None = None
    foot: float = 0
    anchor: str = "ankle"


@dataclass
class Joints:
    hip: tuple
    shoulder: tuple
    neck: tuple
    head: tuple
    knee: tuple
    ankle: tuple
    toe: tuple
    elbow: tuple
    hand: tuple
    knee_far: tuple
    ankle_far: tuple
    toe_far: tuple
    elbow_far: tuple
    hand_far: tuple
    torso: float

    def points(self):
        return [value for value in vars(self).values() if isinstance(value, tuple)]


def step(point, angle, length):
    radians = math.radians(angle)
    return (point[0] + math.cos(radians) * length, point[1] + math.sin(radians) * length)


def joints_of(pose):
    hip = (0.0, 0.0)
    shoulder = step(hip, pose.torso, TORSO)
    neck = step(shoulder, pose.torso, NECK)
    head = step(neck, pose.torso, HEAD)

    def leg(thigh, shin):
        knee = step(hip, thigh, THIGH)
        ankle = step(knee, shin, SHIN)
        return knee, ankle, step(ankle, pose.foot, FOOT)

    def arm(raise_, flex):
        upper = pose.torso + 180 - raise_
        elbow = step(shoulder, upper, UPPER_ARM)
        return elbow, step(elbow, upper - flex, FOREARM)

    near_leg = leg(pose.thigh, pose.shin)
    far_leg = leg(pick(pose.thigh_far, pose.thigh), pick(pose.shin_far, pose.shin))
    near_arm = arm(pose.raise_, pose.flex)
    far_arm = arm(pick(pose.raise_far, pose.raise_), pick(pose.flex_far, pose.flex))
    joints = Joints(hip, shoulder, neck, head, *near_leg, *near_arm, *far_leg, *far_arm, pose.torso)
    origin = getattr(joints, pose.anchor)
    for name, value in vars(joints).items():
        if isinstance(value, tuple):
            setattr(joints, name, (value[0] - origin[0], value[1] - origin[1]))
    return joints


def pick(value, default):
    return default if value is None else value


# The body positions' resting poses.
POSITIONS = {
    "standing": Pose(),
    "seated": Pose(thigh=0, shin=90, anchor="hip"),
    "lying": Pose(torso=180, thigh=10, shin=80, anchor="hip"),
    "floor": Pose(torso=180, thigh=-50, shin=50, anchor="hip"),
    "incline": Pose(torso=-140, thigh=10, shin=85, anchor="hip"),
    "decline": Pose(torso=162, thigh=-25, shin=70, anchor="hip"),
    "kneeling": Pose(thigh=90, shin=180, foot=180, anchor="knee"),
    "hanging": Pose(thigh=92, shin=92, raise_=178, flex=0, foot=60, anchor="hand"),
    "bent-over": Pose(torso=-20, thigh=98, shin=82, raise_=70, flex=5),
    "under-bar": Pose(torso=200, thigh=15, shin=15, foot=-90, raise_=90, flex=0, anchor="hand"),
    "prone": Pose(torso=0, thigh=180, shin=180, foot=90, raise_=0, flex=0, anchor="hip"),
}


def both(**changes):
    return changes


def arms(raise_start, flex_start, raise_end, flex_end):
    return (dict(raise_=raise_start, flex=flex_start), dict(raise_=raise_end, flex=flex_end))


def hanging_arm(pose, angle=90):
    """The arm's raise that lets it hang at `angle` whatever the torso's lean."""
    return pose.torso + 180 - angle


def movement(pattern, position):
    """The start and end changes of a pattern to its position's resting pose, and the position to
    take when the pattern needs another one."""
    base = POSITIONS[position]
    down = hanging_arm(base)
    lying = position in ("lying", "floor", "incline", "decline")
    table = {
        "curl": arms(down, 10, down, 135),
        "high-curl": arms(95, 5, 95, 130),
        "preacher-curl": arms(70, 15, 70, 125),
        "wrist-curl": (dict(raise_=down + 60, flex=80), dict(raise_=down + 60, flex=115)),
        "press": arms(25, 115, 95, 0) if lying else arms(65, 110, 90, 0),
        "overhead-press": arms(35, 135, 175, 0),
        "cuban-press": arms(60, 100, 170, 5),
        "fly": arms(95, 15, 40, 25) if lying else arms(40, 30, 85, 15),
        "pullover": arms(95, 10, 185, 10),
        "skull-crusher": arms(100, 150, 100, 0) if lying else arms(160, 140, 175, 0),
        "overhead-extension": arms(165, 150, 175, 0),
        "pushdown": arms(15, 100, 5, 0),
        "kickback": arms(0, 70, 0, 0),
        "front-raise": arms(down, 5, down + 90, 5),
        "lateral-raise": arms(down, 10, down + 80, 10),
        "rear-fly": arms(down, 15, down - 70, 15),
        "rotation": arms(20, 90, 20, 30),
        "upright-row": arms(down, 5, down - 75, 150),
        "shrug": (dict(raise_=down, flex=0), dict(raise_=down, flex=0, torso=base.torso - 4)),
        "row": arms(down, 0, down - 60, 100) if position != "seated" else arms(90, 0, 20, 110),
        "pulldown": arms(175, 10, 145, 120),
        "straight-arm-pulldown": arms(150, 5, 20, 5),
        "pullup": (dict(raise_=178, flex=0), dict(raise_=170, flex=130)),
        "dip": (dict(raise_=-70, flex=70), dict(raise_=0, flex=0)),
        "neck": (dict(), dict(torso=base.torso + 8)),
    }
    if pattern == "inverted-row":
        return "under-bar", (dict(), dict(torso=215, raise_=50, flex=110))
    if pattern in table:
        return position, table[pattern]
    legs = {
        "squat": ("standing", dict(), dict(torso=-60, thigh=-5, shin=115, raise_=80, flex=10)),
        "lunge": ("standing", dict(thigh=110, thigh_far=70),
                  dict(thigh=0, shin=95, thigh_far=120, shin_far=175, foot=0)),
        "lateral-lunge": ("standing", dict(thigh=80, thigh_far=100), dict(torso=-70, thigh=30, shin=100, thigh_far=110)),
        "step-up": ("standing", dict(thigh=-15, shin=95), dict(thigh=90, shin=90, thigh_far=130, shin_far=110)),
        "hinge": ("standing", dict(torso=-10, thigh=100, shin=80, raise_=hanging_arm(Pose(torso=-10)), flex=0),
                  dict(raise_=0, flex=0)),
        "calf-raise": (position if position in ("seated", "bent-over") else "standing", dict(foot=0), dict(foot=55)),
        "leg-press": ("seated", dict(torso=-125, thigh=-55, shin=55), dict(torso=-125, thigh=-20, shin=-10)),
        "leg-extension": ("seated", dict(shin=90), dict(shin=5)),
        "leg-curl": ("prone", dict(), dict(shin=-75)) if position == "prone" else (position, dict(shin=35), dict(shin=130)),
        "glute-kickback": ("kneeling", dict(torso=-5, thigh=90, shin=180, raise_=90, flex=0, anchor="hand"),
                           dict(torso=-5, thigh=170, shin=120, raise_=90, flex=0, anchor="hand")),
        "abduction": ("seated", dict(thigh_far=5), dict(thigh=-20, thigh_far=25)),
        "adduction": ("seated", dict(thigh=-20, thigh_far=25), dict(thigh_far=5)),
        "hip-raise": ("floor", dict(), dict(torso=195, thigh=-20, shin=70, anchor="shoulder")),
        "back-extension": ("prone", dict(torso=45, thigh=180, shin=180, raise_=40, flex=100),
                           dict(torso=0, raise_=40, flex=100)),
        "superman": ("prone", dict(raise_=180), dict(torso=-12, thigh=170, shin=170, raise_=180)),
        "crunch": ("floor", dict(raise_=140, flex=130), dict(torso=210, raise_=140, flex=130)),
        "sit-up": ("floor", dict(raise_=140, flex=130), dict(torso=250, raise_=140, flex=130)),
        "v-up": ("floor", dict(torso=180, thigh=0, shin=0, raise_=160, flex=0),
                 dict(torso=230, thigh=-45, shin=-45, raise_=80, flex=0)),
        "bicycle-crunch": ("floor", dict(torso=200, thigh=-60, shin=10, thigh_far=-10, shin_far=-10, raise_=150, flex=140),
                           dict(torso=205, thigh=-10, shin=-10, thigh_far=-60, shin_far=10, raise_=150, flex=140)),
        "leg-raise": (position if position == "hanging" else "floor", dict(thigh=90, shin=90) if position == "hanging" else dict(thigh=0, shin=0, raise_=20),
                      dict(thigh=0, shin=0) if position == "hanging" else dict(thigh=-85, shin=-85, raise_=20)),
        "knee-raise": ("hanging", dict(), dict(thigh=-5, shin=85)),
        "knee-tuck": (position if position == "lying" else "floor", dict(thigh=0, shin=0, raise_=20), dict(thigh=-80, shin=-10, raise_=20)),
        "flutter-kick": ("floor", dict(thigh=-10, shin=-10, thigh_far=10, shin_far=10, raise_=20),
                         dict(thigh=-25, shin=-25, thigh_far=0, shin_far=0, raise_=20)),
        "twist": ("seated", dict(torso=-120, thigh=-15, shin=60, raise_=90, flex=60, raise_far=50, flex_far=60),
                  dict(torso=-120, thigh=-15, shin=60, raise_=50, flex=60, raise_far=90, flex_far=60)),
        "side-bend": ("standing", dict(raise_=0, flex=0), dict(torso=-70, raise_=0, flex=0)),
        "plank": ("prone", dict(torso=0, thigh=180, shin=180, raise_=-90, flex=-90), dict(thigh=140, shin=180, torso=0, raise_=-90, flex=-90)),
        "side-plank": ("prone", dict(torso=-10, thigh=170, shin=170, raise_=0, flex=-90, anchor="ankle"),
                       dict(torso=-25, thigh=155, shin=155, raise_=0, flex=-90, anchor="ankle")),
        "pushup": ("prone", dict(torso=-8, thigh=172, shin=172, raise_=-5, flex=-110, anchor="toe"),
                   dict(torso=-30, thigh=150, shin=150, raise_=-30, flex=0, anchor="toe")),
        "rollout": ("kneeling", dict(torso=-55, raise_=90, flex=0), dict(torso=-10, thigh=145, raise_=170, flex=0)),
        "run": ("standing", dict(torso=-80, thigh=60, shin=120, thigh_far=115, shin_far=150, raise_=-30, flex=90, raise_far=40, flex_far=90),
                dict(torso=-80, thigh=115, shin=150, thigh_far=60, shin_far=120, raise_=40, flex=90, raise_far=-30, flex_far=90)),
        "walk": ("standing", dict(thigh=75, shin=95, thigh_far=105, shin_far=100, raise_=-20, raise_far=20),
                 dict(thigh=105, shin=100, thigh_far=75, shin_far=95, raise_=20, raise_far=-20)),
        "jump": ("standing", dict(raise_=0, flex=0, thigh=90, shin=90), dict(raise_=170, flex=0, thigh=100, shin=80, foot=50)),
        "box": ("standing", dict(torso=-80, thigh=80, thigh_far=105, raise_=50, flex=130), dict(torso=-80, thigh=80, thigh_far=105, raise_=88, flex=5, raise_far=50, flex_far=130)),
        "swim": ("prone", dict(raise_=180, flex=0, raise_far=20, flex_far=0), dict(raise_=20, flex=0, raise_far=180, flex_far=0)),
        "bike": ("seated", dict(torso=-60, thigh=-20, shin=80, thigh_far=40, shin_far=110, raise_=90, flex=20),
                 dict(torso=-60, thigh=40, shin=110, thigh_far=-20, shin_far=80, raise_=90, flex=20)),
        "recumbent-bike": ("seated", dict(torso=-115, thigh=-10, shin=20, thigh_far=-35, shin_far=60, raise_=20, flex=30),
                           dict(torso=-115, thigh=-35, shin=60, thigh_far=-10, shin_far=20, raise_=20, flex=30)),
        "elliptical": ("standing", dict(thigh=70, shin=100, thigh_far=105, shin_far=90, raise_=40, flex=80, raise_far=70, flex_far=40),
                       dict(thigh=105, shin=90, thigh_far=70, shin_far=100, raise_=70, flex=40, raise_far=40, flex_far=80)),
        "stair": ("standing", dict(torso=-80, thigh=40, shin=100, thigh_far=95), dict(torso=-80, thigh=95, thigh_far=40, shin_far=100)),
        "rowing-machine": ("seated", dict(torso=-60, thigh=-50, shin=60, raise_=100, flex=0, anchor="ankle"),
                           dict(torso=-110, thigh=-5, shin=5, raise_=20, flex=110, anchor="ankle")),
        "stretch-calf": ("standing", dict(torso=-60, thigh=60, shin=110, thigh_far=110, shin_far=105, raise_=90, flex=5),
                         dict(torso=-55, thigh=45, shin=110, thigh_far=120, shin_far=115, raise_=90, flex=5)),
        "stretch-quad": ("standing", dict(shin=90, raise_=0), dict(shin=-85, raise_=-40, flex=-60)),
        "stretch-hamstring": ("seated", dict(torso=-95, thigh=0, shin=0, raise_=60, flex=5, anchor="hip"),
                              dict(torso=-25, thigh=0, shin=0, raise_=45, flex=5, anchor="hip")),
        "stretch-adductor": ("seated", dict(torso=-90, thigh=45, shin=150, raise_=40, flex=60),
                             dict(torso=-55, thigh=20, shin=170, raise_=40, flex=60)),
        "stretch-chest": ("standing", dict(raise_=60, flex=5), dict(raise_=-40, flex=5)),
        "stretch-back": ("floor", dict(raise_=40, flex=20), dict(thigh=-115, shin=-20, raise_=60, flex=80)),
        "stretch-hip": ("floor", dict(thigh=-50, shin=50), dict(thigh=-105, shin=-10, raise_=70, flex=70)),
        "stretch-arm": ("standing", dict(raise_=90, flex=0, raise_far=40, flex_far=60), dict(raise_=90, flex=-60, raise_far=40, flex_far=60)),
    }
    if pattern in legs:
        own, start, end = legs[pattern]
        if pattern in ("crunch", "sit-up") and position in ("kneeling", "decline", "seated"):
            return position, (dict(raise_=140, flex=130), dict(torso=base.torso + (60 if position == "kneeling" else 40), raise_=140, flex=130))
        return own, (start, end)
    raise KeyError(f"unknown movement pattern {pattern}")


def poses(pattern, position):
    own, (start, end) = movement(pattern, position)
    base = POSITIONS[own]
    return own, replace(base, **start), replace(base, **{**start, **end})


class Sketch:
    """SVG elements in drawing order, with the box they cover."""

    def __init__(self):
        self.elements = []
        self.left = self.top = math.inf
        self.right = self.bottom = -math.inf

    def cover(self, point, margin=0.0):
        self.left = min(self.left, point[0] - margin)
        self.right = max(self.right, point[0] + margin)
        self.top = min(self.top, point[1] - margin)
        self.bottom = max(self.bottom, point[1] + margin)

    def line(self, a, b, colour, width, opacity=1.0):
        self.cover(a, width / 2)
        self.cover(b, width / 2)
        faded = f' stroke-opacity="{opacity:g}"' if opacity < 1 else ""
        self.elements.append(f'<line x1="{a[0]:.1f}" y1="{a[1]:.1f}" x2="{b[0]:.1f}" y2="{b[1]:.1f}" '
                             f'stroke="{colour}" stroke-width="{width:g}" stroke-linecap="round"{faded}/>')

    def circle(self, centre, radius, fill, stroke=None, width=0.0):
        self.cover(centre, radius + width / 2)
        outline = f' stroke="{stroke}" stroke-width="{width:g}"' if stroke else ""
        self.elements.append(f'<circle cx="{centre[0]:.1f}" cy="{centre[1]:.1f}" r="{radius:g}" fill="{fill}"{outline}/>')

    def polyline(self, points, colour, width):
        for point in points:
            self.cover(point, width / 2)
        text = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
        self.elements.append(f'<polyline points="{text}" fill="none" stroke="{colour}" stroke-width="{width:g}" '
                             'stroke-linecap="round" stroke-linejoin="round"/>')


def offset(a, b, side, distance, t0=0.0, t1=1.0):
    """The part t0..t1 of the segment a-b, moved sideways by distance (side 1 is the left of a->b)."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) or 1.0
    nx, ny = dy / length * side * distance, -dx / length * side * distance
    return ((a[0] + dx * t0 + nx, a[1] + dy * t0 + ny), (a[0] + dx * t1 + nx, a[1] + dy * t1 + ny))


# Where each muscle lies: (segment, from, to, side, share of the segment's width). Side 1 is the
# figure's front on the torso and the limbs' front when they hang; 0 is the middle.
MUSCLE_PLACES = {
    "Pectoralis Major": [("torso", 0.6, 0.92, 1, 0.5)],
    "Pectoralis Minor": [("torso", 0.7, 0.92, 1, 0.4)],
    "Rectus Abdominis": [("torso", 0.12, 0.6, 1, 0.45)],
    "External Oblique": [("torso", 0.12, 0.55, 0, 0.6)],
    "Internal Oblique": [("torso", 0.12, 0.5, 0, 0.45)],
    "Latissimus Dorsi": [("torso", 0.35, 0.85, -1, 0.5)],
    "Infraspinatus": [("torso", 0.65, 0.92, -1, 0.45)],
    "Trapezius": [("torso", 0.8, 1.0, -1, 0.5), ("neck", 0.0, 1.0, 0, 0.7)],
    "Deltoid": [("shoulder", 0, 0, 0, 0)],
    "Biceps Brachii": [("upper", 0.15, 0.85, 1, 0.6)],
    "Triceps Brachii": [("upper", 0.15, 0.85, -1, 0.6)],
    "Brachioradialis": [("fore", 0.1, 0.7, 1, 0.6)],
    "Flexor Carpi Ulnaris": [("fore", 0.1, 0.7, -1, 0.6)],
    "Gluteus Maximus": [("torso", 0.0, 0.18, -1, 0.6), ("thigh", 0.0, 0.25, -1, 0.6)],
    "Quadriceps Femoris": [("thigh", 0.15, 0.9, 1, 0.6)],
    "Biceps Femoris": [("thigh", 0.15, 0.9, -1, 0.6)],
    "Adductor": [("thigh", 0.1, 0.6, 0, 0.55)],
    "Gastrocnemius": [("shin", 0.1, 0.55, -1, 0.6)],
    "Tibialis Anterior": [("shin", 0.1, 0.7, 1, 0.5)],
}


def segments(joints):
    return {"torso": (joints.hip, joints.shoulder), "neck": (joints.shoulder, joints.neck),
            "upper": (joints.shoulder, joints.elbow), "fore": (joints.elbow, joints.hand),
            "thigh": (joints.hip, joints.knee), "shin": (joints.knee, joints.ankle)}


def front_side(segment):
    """The sign that turns offset() towards the figure's front: the torso's front is on its right
    hand side, a limb's front on its left (the limbs hang along the body facing forward)."""
    return -1 if segment in ("torso", "neck") else 1


def draw_muscles(sketch, joints, muscles, widths):
    parts = segments(joints)
    for colour, muscle in reversed(list(zip((PRIMARY, SECONDARY), muscles))):
        for segment, t0, t1, side, share in MUSCLE_PLACES.get(muscle, []):
            if segment == "shoulder":
                sketch.circle(joints.shoulder, widths["upper"] * 0.62, colour)
                continue
            a, b = parts[segment]
            width = widths[segment]
            distance = side * front_side(segment) * width * (1 - share) / 2
            start, end = offset(a, b, 1, distance, t0, t1)
            sketch.line(start, end, colour, width * share)


def draw_figure(sketch, joints, muscles, scale=1.0):
    widths = {"torso": TRUNK * scale, "neck": LIMB * scale, "upper": LIMB * scale, "fore": LIMB * 0.85 * scale,
              "thigh": LIMB * 1.2 * scale, "shin": LIMB * scale}
    sketch.line(joints.hip, joints.knee_far, FAR_INK, widths["thigh"])
    sketch.line(joints.knee_far, joints.ankle_far, FAR_INK, widths["shin"])
    sketch.line(joints.ankle_far, joints.toe_far, FAR_INK, widths["shin"] * 0.8)
    sketch.line(joints.shoulder, joints.elbow_far, FAR_INK, widths["upper"])
    sketch.line(joints.elbow_far, joints.hand_far, FAR_INK, widths["fore"])
    sketch.line(joints.hip, joints.shoulder, INK, widths["torso"])
    sketch.line(joints.shoulder, joints.neck, INK, widths["neck"])
    sketch.circle(joints.head, HEAD * scale, INK)
    sketch.line(joints.hip, joints.knee, INK, widths["thigh"])
    sketch.line(joints.knee, joints.ankle, INK, widths["shin"])
    sketch.line(joints.ankle, joints.toe, INK, widths["shin"] * 0.8)
    sketch.line(joints.shoulder, joints.elbow, INK, widths["upper"])
    sketch.line(joints.elbow, joints.hand, INK, widths["fore"])
    draw_muscles(sketch, joints, muscles, widths)


BAND = "#3E9B4F"
TOWEL = "#D8C3A0"
PAD = "#7A8491"

HIGH_PULLEY = {"pulldown", "pushdown", "straight-arm-pulldown", "crunch", "high-curl", "pullup"}
PULLEY_BEHIND = {"press", "fly", "overhead-extension", "kickback", "rear-fly", "lateral-raise", "side-bend",
                 "glute-kickback", "rotation"}
GUIDED_BAR = {"squat", "hinge", "shrug", "upright-row", "row", "calf-raise", "press", "overhead-press", "wrist-curl",
              "lunge", "skull-crusher"}
BAR_ON_SHOULDERS = {"squat", "lunge", "calf-raise", "step-up", "lateral-lunge"}
LEG_PADS = {"leg-extension": "ankle", "leg-curl": "ankle", "leg-press": "toe", "calf-raise": "toe",
            "abduction": "knee", "adduction": "knee", "glute-kickback": "ankle"}
BENCH_POSITIONS = {"lying", "incline", "decline"}


@dataclass
class Scene:
    """What both frames share: the floor and the reach of the figure in either position."""
    floor: float | None
    left: float
    right: float
    top: float


def scene_of(frames, position):
    points = [point for joints in frames for point in joints.points()]
    lowest = max(y for _, y in points)
    floor = None if position == "hanging" else lowest + 2.5
    return Scene(floor, min(x for x, _ in points), max(x for x, _ in points), min(y for _, y in points))


def draw_support(sketch, joints, scene, plan):
    position, equipment, pattern, variants = plan.position, plan.equipment, plan.pattern, plan.variants
    floor = scene.floor
    if position == "under-bar":
        sketch.line(joints.hand, (joints.hand[0], floor), STEEL, 2.2)
        sketch.circle(joints.hand, 2.6, STEEL)
        return
    if position == "hanging":
        bar = (joints.hand[0], joints.hand[1] - 1)
        if pattern == "dip" or "bars" in variants:
            sketch.line(bar, (bar[0], bar[1] + 40), STEEL, 2.2)
            sketch.circle(bar, 2.6, STEEL)
        else:
            sketch.line((bar[0] - 14, bar[1]), (bar[0] + 14, bar[1]), STEEL, 2.4)
        return
    if equipment == "ball" and position in ("seated", "lying", "incline", "decline", "floor"):
        under = joints.hip if position == "seated" else joints.shoulder
        radius = 10.0
        sketch.circle((under[0], under[1] + TRUNK / 2 + radius - 1), radius, "#5DA9E9", "#3B7DB8", 1.2)
        return
    if equipment == "ball" and position == "prone":
        sketch.circle((joints.toe[0], joints.toe[1] + 8), 8.5, "#5DA9E9", "#3B7DB8", 1.2)
        return
    if position == "seated":
        seat_y = joints.hip[1] + TRUNK / 2 + 1.5
        if equipment == "chair":
            sketch.line((joints.hip[0] - 9, seat_y), (joints.hip[0] + 7, seat_y), "#A0703C", 2.6)
            sketch.line((joints.hip[0] - 9, seat_y), (joints.hip[0] - 9, seat_y - 22), "#A0703C", 2.6)
            for x in (joints.hip[0] - 8, joints.hip[0] + 6):
                sketch.line((x, seat_y), (x, floor), "#A0703C", 1.8)
            return
        sketch.line((joints.hip[0] - 9, seat_y), (joints.hip[0] + 9, seat_y), STEEL, 3.2)
        sketch.line((joints.hip[0], seat_y), (joints.hip[0], floor), STEEL, 2.4)
        if equipment == "machine":
            back = offset(joints.hip, joints.shoulder, 1, TRUNK / 2 + 2, 0.1, 0.95)
            sketch.line(*back, PAD, 3.2)
        return
    if position in BENCH_POSITIONS:
        pad = offset(joints.hip, joints.shoulder, 1, TRUNK / 2 + 2.2, -0.35, 1.15)
        sketch.line(*pad, STEEL, 3.6)
        for point in pad:
            sketch.line(point, (point[0], floor), STEEL, 2.0)
        return
    if position == "prone" and equipment not in ("bodyweight", "band", "towel"):
        pad = offset(joints.hip, joints.shoulder, -1, TRUNK / 2 + 2.2, -0.2, 1.0)
        sketch.line(*pad, STEEL, 3.6)
        for point in pad:
            sketch.line(point, (point[0], floor), STEEL, 2.0)


def pulley_of(scene, pattern):
    high = pattern in HIGH_PULLEY
    behind = pattern in PULLEY_BEHIND
    x = scene.left - 12 if behind else scene.right + 12
    top = scene.top - 6
    y = top if high else (scene.floor or 0) - 4
    return (x, y), top


def draw_tower(sketch, scene, x, top):
    bottom = scene.floor if scene.floor is not None else top + 70
    sketch.line((x, top), (x, bottom), STEEL, 3.0)


def draw_grip(sketch, at, variants):
    """The grip's detail at one hand: a handle's shape or the bar's width."""
    if "rope" in variants:
        for angle in (70, 110):
            sketch.line(at, step(at, angle, 6), "#C9A36B", 1.6)
    if "v-bar" in variants:
        sketch.polyline([step(at, -120, 5), at, step(at, -60, 5)], STEEL, 1.6)
    if "reverse" in variants:
        sketch.circle(at, 1.7, "#FFFFFF", INK, 0.8)
    if "hammer" in variants:
        sketch.line((at[0], at[1] - 3.5), (at[0], at[1] + 3.5), STEEL, 1.6)
    for variant, length in (("wide", 13), ("close", 5)):
        if variant in variants:
            far = step(at, -35, length)
            sketch.line(at, far, STEEL, 1.4)
            sketch.circle(far, 2.2, FAR_INK)


def draw_dumbbell(sketch, hand, variants):
    if "hammer" in variants:
        sketch.line((hand[0], hand[1] - 3), (hand[0], hand[1] + 3), PLATE, 4.2)
    elif "plate" in variants:
        sketch.circle(hand, 5.2, "#6D7683", PLATE, 1.2)
    else:
        sketch.circle(hand, 3.4, PLATE, STEEL, 1.0)


def draw_held(sketch, joints, scene, plan):
    equipment, pattern, position, variants = plan.equipment, plan.pattern, plan.position, plan.variants
    hands = [joints.hand] if "one-arm" in variants else [joints.hand_far, joints.hand]
    if "bench" in variants:
        seat = (joints.hip[0] - 4, scene.floor - THIGH * 0.9)
        sketch.line(seat, (seat[0] - 10, seat[1]), STEEL, 3.2)
        sketch.line((seat[0] - 5, seat[1]), (seat[0] - 5, scene.floor), STEEL, 2.2)
    if "dome" in variants:
        sketch.circle((joints.hand[0], scene.floor), 6, "#5DA9E9", "#3B7DB8", 1.0)
    guided = equipment == "machine" and pattern in GUIDED_BAR and "stack" not in variants
    if equipment == "barbell" or guided:
        at = joints.neck if pattern in BAR_ON_SHOULDERS and not variants & {"front", "overhead"} else joints.hand
        if equipment == "machine":
            sketch.line((at[0], scene.top - 8), (at[0], scene.floor or at[1] + 40), PAD, 1.6)
        sketch.circle(at, 6.5, PLATE, STEEL, 1.4)
        sketch.circle(at, 1.6, STEEL)
        draw_grip(sketch, at, variants)
    elif equipment == "dumbbell":
        for hand in hands:
            draw_dumbbell(sketch, hand, variants)
        draw_grip(sketch, joints.hand, variants & {"reverse"})
    elif equipment == "cable":
        pulley, top = pulley_of(scene, pattern)
        draw_tower(sketch, scene, pulley[0], top)
        sketch.circle(pulley, 2.6, STEEL)
        grip = joints.ankle if pattern == "glute-kickback" else joints.hand
        sketch.line(pulley, grip, "#1F252D", 0.9)
        sketch.circle(grip, 1.8, STEEL)
        draw_grip(sketch, grip, variants)
    elif equipment == "machine":
        contact = LEG_PADS.get(pattern)
        draw_tower(sketch, scene, scene.left - 12, scene.top - 6)
        if contact:
            sketch.circle(getattr(joints, contact), 3.6, PAD)
        else:
            sketch.circle(joints.hand, 2.8, PAD)
            draw_grip(sketch, joints.hand, variants)
    elif equipment == "ball" and position in ("standing", "kneeling", "hanging"):
        sketch.circle(joints.hand, 5.0, "#5DA9E9", "#3B7DB8", 1.0)
    elif equipment == "band":
        anchor = joints.ankle
        middle = ((anchor[0] + joints.hand[0]) / 2 + 3, (anchor[1] + joints.hand[1]) / 2)
        sketch.polyline([anchor, middle, joints.hand], BAND, 1.8)
    elif equipment == "towel":
        sketch.line(joints.hand, (joints.hand[0] - 2, joints.hand[1] + 11), TOWEL, 3.4)
    if equipment in ("bodyweight", "ball", "bench") and "plate" in variants:
        draw_dumbbell(sketch, joints.hand, variants)


def draw_frame(joints, scene, plan, scale=1.0):
    sketch = Sketch()
    draw_support(sketch, joints, scene, plan)
    draw_figure(sketch, joints, plan.muscles, scale)
    draw_held(sketch, joints, scene, plan)
    return sketch


@dataclass(frozen=True)
class Plan:
    """One exercise's row of the movement table."""
    pattern: str
    position: str
    equipment: str
    muscles: tuple
    variants: frozenset = frozenset()


def far_arm_at_rest(start, end):
    """The free hand rests on the hip."""
    rest = dict(raise_far=-20, flex_far=120)
    return replace(start, **rest), replace(end, **rest)


def alternating(start, end):
    return (replace(start, raise_far=end.raise_, flex_far=end.flex),
            replace(end, raise_far=start.raise_, flex_far=start.flex))


def legs_apart(angle):
    return lambda start, end: (replace(start, thigh_far=pick(start.thigh_far, start.thigh) + angle),
                               replace(end, thigh_far=pick(end.thigh_far, end.thigh) + angle))


def both_poses(**changes):
    return lambda start, end: (replace(start, **changes), replace(end, **changes))


def end_pose(**changes):
    return lambda start, end: (start, replace(end, **changes))


def start_pose(**changes):
    return lambda start, end: (replace(start, **changes), end)


# How a variant of a movement changes its poses: which arm moves, where the bar travels, the stance.
POSE_VARIANTS = {
    "one-arm": far_arm_at_rest,
    "alternate": alternating,
    "wide-stance": legs_apart(22),
    "narrow-stance": legs_apart(-6),
    "single-leg": both_poses(thigh_far=0, shin_far=40),
    "stork": both_poses(thigh_far=-5, shin_far=90),
    "behind-neck": lambda start, end: (replace(start, raise_=start.raise_ + 25), replace(end, raise_=end.raise_ + 25)),
    "twist": lambda start, end: (replace(start, flex=start.flex + 15), replace(end, flex=60)),
    "cross-body": lambda start, end: (replace(start, flex=start.flex + 20), replace(end, flex=160)),
    "front": both_poses(raise_=95, flex=150),
    "overhead": both_poses(raise_=175, flex=0),
    "sissy": end_pose(torso=-115, thigh=25, shin=150, foot=40),
    "hands-overhead": both_poses(raise_=180, flex=0),
    "arms-forward": both_poses(raise_=90, flex=0),
    "arms-crossed": both_poses(raise_=40, flex=150),
    "isometric": end_pose(flex=130),
    "high-feet": both_poses(thigh=-60, shin=-10),
    "knees-bent": both_poses(thigh=115, shin=70),
    "rocking": start_pose(foot=-30),
    "palm-up": both_poses(flex=95),
    "deep": end_pose(thigh=-25, shin=120),
    "stiff-legged": both_poses(thigh=90, shin=90),
    "hold": lambda start, end: (start, replace(end, torso=end.torso + 6)),
    "lean": both_poses(torso=-75),
    "upright": both_poses(torso=-100),
    "sides": both_poses(raise_=10, flex=150),
    "hands-on-hips": both_poses(raise_=-20, flex=120),
    "behind-back": lambda start, end: (replace(start, raise_=start.raise_ - 25), replace(end, raise_=end.raise_ - 25)),
    "heel-slide": end_pose(thigh=-45, shin=45),
    "reach": both_poses(raise_=5, flex=0),
    "elbows-in": lambda start, end: (replace(start, raise_=start.raise_ - 15), replace(end, raise_=end.raise_ - 15)),
    "elbows-out": lambda start, end: (replace(start, raise_=start.raise_ + 15), replace(end, raise_=end.raise_ + 15)),
    "bent-arm": lambda start, end: (replace(start, flex=start.flex + 40), replace(end, flex=end.flex + 40)),
    "to-chin": end_pose(raise_=60, flex=110),
    "to-face": end_pose(raise_=80, flex=120),
    "to-chest": start_pose(raise_=40, flex=150),
    "sternum": end_pose(torso=-60),
    "bent-knee": both_poses(thigh=-40, shin=70),
    "lunge-stance": both_poses(thigh=70, thigh_far=110),
    "feet-raised": both_poses(thigh=-20, shin=30),
    "sideways": both_poses(thigh_far=110, shin_far=110),
    "bars": both_poses(raise_=5, flex=0),
}


def frames_of(plan):
    """The two frames' sketches and the floor they stand on."""
    own, start, end = poses(plan.pattern, plan.position)
    if plan.equipment == "barbell" and plan.pattern in BAR_ON_SHOULDERS:
        start, end = (replace(pose, raise_=35, flex=150) for pose in (start, end))
    for variant in sorted(plan.variants & POSE_VARIANTS.keys()):
        start, end = POSE_VARIANTS[variant](start, end)
    plan = replace(plan, position=own)
    frames = [joints_of(start), joints_of(end)]
    scene = scene_of(frames, own)
    return [draw_frame(joints, scene, plan) for joints in frames], scene


def square_box(sketches, margin, smallest=56.0):
    left = min(sketch.left for sketch in sketches) - margin
    right = max(sketch.right for sketch in sketches) + margin
    top = min(sketch.top for sketch in sketches) - margin
    bottom = max(sketch.bottom for sketch in sketches) + margin
    side = max(right - left, bottom - top, smallest)
    return ((left + right - side) / 2, (top + bottom - side) / 2, side)


def tint(colour, share):
    """The colour mixed into white."""
    red, green, blue = (int(colour[index:index + 2], 16) for index in (1, 3, 5))
    return "#" + "".join(f"{round(255 - (255 - part) * share):02X}" for part in (red, green, blue))


def svg_text(sketch, box, size, colour, floor):
    x, y, side = box
    radius = side * 0.14
    floor_line = ""
    if floor is not None:
        floor_line = (f'  <line x1="{x:.1f}" y1="{floor:.1f}" x2="{x + side:.1f}" y2="{floor:.1f}" '
                      f'stroke="{colour}" stroke-width="{side * 0.025:.2f}"/>\n')
    body = "\n".join(f"  {element}" for element in sketch.elements)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="{x:.1f} {y:.1f} {side:.1f} {side:.1f}">\n'
            f'  <rect x="{x:.1f}" y="{y:.1f}" width="{side:.1f}" height="{side:.1f}" rx="{radius:.1f}" '
            f'fill="{tint(colour, 0.12)}" stroke="{colour}" stroke-width="{side * 0.03:.2f}"/>\n'
            f'{floor_line}{body}\n</svg>\n')


def pictures(plan, colour, icon_size, frame_size):
    """The icon's and both frames' SVG texts."""
    sketches, scene = frames_of(plan)
    frame_box = square_box(sketches, 6)
    icon_box = square_box(sketches[1:], 3, 48)
    return (svg_text(sketches[1], icon_box, icon_size, colour, scene.floor),
            [svg_text(sketch, frame_box, frame_size, colour, scene.floor) for sketch in sketches])
