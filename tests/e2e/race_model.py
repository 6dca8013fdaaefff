"""The race worked out from its rules, independently of the program: what a
race file makes the demo print, line for line, and where the crash debris
flies.

The rules: car1 laps the oval with a random step each tick, swerves round
car2 when car2 is close ahead, steps back to the inside lane otherwise; the
collision test takes car1 as an axis-aligned box and car2's four corners as
last drawn; a crash starts 250 sparks and 70 fragments from car2's centre.
Positions, angles and speeds are single-precision floats computed in double
precision; random numbers are glibc's rand() reduced to its low 15 bits.

The model runs the inputs of a RaceFile (race_files.py) in the order a replay
takes them: a tick's inputs, then its frames (Driver View, then the main
window), then the next tick.
"""

import ctypes
import ctypes.util
import math
import struct
import unittest

DEG_TO_RAD = 0.01745329277777778


def f32(value):
    """A double stored as a single-precision float."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


SPEED_STEP = f32(0.03)
SPEED_LIMIT = 0.36
STEER_STEP = 6.0
AVOID_RANGE_SQ = 15.0
COLLIDE_RANGE_SQ = 3.1
STRAIGHT_END = 8.0
CURVE_END_Z = f32(7.999)
LANE_STEP = 0.2
AHEAD = 3.5
TRACK_MIDDLE = 4.5
HALF_WIDTH, HALF_LENGTH = 0.45, 0.75
SPARK_COUNT, FRAGMENT_COUNT = 250, 70
SPARK_STEP, FRAGMENT_STEP = 0.2, 0.1
FRAGMENT_SPIN = 10.0
SPARK_FADE = (0.002, 0.01, 0.02)
FRAGMENT_TRIANGLE = ((0, 0.5, 0), (-0.25, 0, 0), (0.25, 0, 0))
RANDOM_TOP = 32767
# Menu values.
DEBUG_CHOICE, EXIT_CHOICE, REFLECT_CHOICE, SHADOW_CHOICE = 6, 5, 9, 10
CAR_CHOICE, ALL_OFF_CHOICE = 11, 12
MENU_LINES = {1: "SURFACE_CHOICE", 2: "TRACK_CHOICE", 3: "BUILDING_CHOICE",
              4: "PROGRAM_CHOICE", 7: "SIGN_CHOICE", 8: "FOG_CHOICE", 9: "REFLECT_CHOICE",
              10: "SHADOW_CHOICE", 11: "CAR_CHOICE"}


class GlibcRand:
    """glibc's own rand(), seeded with srand(seed): the race follows its
    sequence whatever the C library, and on another one the test has no
    reference to compare with."""

    def __init__(self, seed):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"))
        if not hasattr(self.libc, "gnu_get_libc_version"):
            raise unittest.SkipTest("the race follows glibc's rand(), and this is not glibc")
        self.libc.srand(ctypes.c_uint(seed))

    def random15(self):
        return self.libc.rand() & 0x7FFF


class Car:
    def __init__(self, x, z):
        self.pos_x, self.pos_z = f32(x), f32(z)
        self.turn_angle = self.heading = self.speed = 0.0
        self.corner_x = [0.0] * 4
        self.corner_z = [0.0] * 4


class Spark:
    def __init__(self, velocity):
        self.position = [0.0, 0.0, 0.0]
        self.velocity = velocity
        self.colour = [1.0, 1.0, f32(0.5)]


class Fragment:
    def __init__(self, scale, velocity, spin):
        self.position = [0.0, 0.0, 0.0]
        self.angles = [0.0, 0.0, 0.0]
        self.velocity = velocity
        self.spin = spin
        self.scale = scale


class RaceModel:
    """The race state and the lines it prints."""

    def __init__(self, seed):
        self.random = GlibcRand(seed)
        self.lines = []
        self.debug = 0
        self.reflections = self.shadows = 0
        self.primary_model = 1
        self.pos_y = f32(0.1)
        self.ticks = 0
        self.collisions = []  # (tick, contact)
        self.sparks = []
        self.fragments = []
        self.reset()

    # -- state -------------------------------------------------------------

    def reset(self):
        self.car1 = Car(4, 0)
        self.theta1 = 0.0
        self.rad_dist1 = f32(4)
        self.rotation = self.left_limit = self.right_limit = 0
        kept = getattr(self, "car2", None)
        self.car2 = Car(5, 0)
        if kept:
            # R leaves the corners; the next drawing recomputes them.
            self.car2.corner_x, self.car2.corner_z = kept.corner_x, kept.corner_z
        self.last_mouse_x = 0
        self.crashed = 0

    def say(self, text):
        """Printed text, which ends with a newline, added as its lines."""
        self.lines.extend(text.split("\n")[:-1])

    def debug_say(self, text):
        if self.debug:
            self.say(text)

    # -- inputs --------------------------------------------------------------

    def key(self, code):
        key = chr(code)
        if key in "aA":
            if self.car2.speed < SPEED_LIMIT:
                self.car2.speed = f32(self.car2.speed + SPEED_STEP)
        elif key in "zZ":
            if self.car2.speed > 0:
                self.car2.speed = f32(self.car2.speed - SPEED_STEP)
        elif key in "rR":
            self.reset()

    def special(self, code):
        """The special keys move cameras only."""

    def motion(self, x):
        car2 = self.car2
        if car2.speed > 0:
            if self.last_mouse_x < x:
                car2.turn_angle -= STEER_STEP
                if car2.turn_angle < -360:
                    car2.turn_angle = 0.0
            elif self.last_mouse_x > x:
                car2.turn_angle += STEER_STEP
                if car2.turn_angle > 360:
                    car2.turn_angle = 0.0
            car2.heading = f32(car2.turn_angle * DEG_TO_RAD)
            self.last_mouse_x = x
        self.debug_say("x value = %d\ncar2.turn_angle = %.2f\n\n" % (x, car2.turn_angle))

    def menu(self, value):
        if value == DEBUG_CHOICE:
            self.say("DEBUG_CHOICE\n\n")
            self.debug = 1 - self.debug
            return
        if value in MENU_LINES:
            self.debug_say(MENU_LINES[value] + "\n\n")
        if value == REFLECT_CHOICE:
            self.reflections = 1 - self.reflections
        elif value == SHADOW_CHOICE:
            self.shadows = 1 - self.shadows
        elif value == CAR_CHOICE:
            self.primary_model = 1 - self.primary_model
            self.pos_y = f32(0.1 if self.primary_model else 0.05)
        elif value == ALL_OFF_CHOICE:
            self.debug = self.reflections = self.shadows = 0

    # -- the tick ------------------------------------------------------------

    def tick(self):
        car1, car2 = self.car1, self.car2
        distance_sq = (car1.pos_x - car2.pos_x) ** 2 + (car1.pos_z - car2.pos_z) ** 2
        self.debug_say("rotation = %d\nleft_limit = %d\nright_limit = %d\n" %
                       (self.rotation, self.left_limit, self.right_limit))
        if distance_sq < AVOID_RANGE_SQ and not self.crashed:
            self.avoid_car2(distance_sq)
        elif not self.left_limit:
            self.steer_left()
        if distance_sq < COLLIDE_RANGE_SQ and not self.crashed:
            self.test_collision()
        if self.crashed:
            self.update_debris()
        self.ticks += 1
        self.advance_car1()
        if not self.crashed:
            car2.pos_x = f32(car2.pos_x - math.sin(car2.heading) * car2.speed)
            car2.pos_z = f32(car2.pos_z - math.cos(car2.heading) * car2.speed)
        else:
            car2.speed = 0.0

    def on_straight(self):
        return -STRAIGHT_END < self.car1.pos_z < STRAIGHT_END

    def steer(self, inwards):
        """One sideways step of car1 (towards the inside or the outside), or
        the limit it has reached."""
        car1, x, r = self.car1, self.car1.pos_x, self.rad_dist1
        step = -LANE_STEP if inwards else LANE_STEP
        if inwards:
            windows = ((3.5 <= x <= 6), (-6 <= x <= -3.5), (3.5 < r <= 6))
        else:
            windows = ((3 <= x <= 5.5), (-5.5 <= x <= -3), (3 <= r < 5.5))
        straight = self.on_straight()
        if straight and windows[0]:
            car1.pos_x = f32(x + step)
            self.rad_dist1 = car1.pos_x
        elif straight and windows[1]:
            car1.pos_x = f32(x - step)
            self.rad_dist1 = f32(-car1.pos_x)
        elif not straight and windows[2]:
            self.rad_dist1 = f32(r + step)
        elif inwards:
            self.left_limit, self.rotation = 1, 0
            return
        else:
            self.right_limit, self.rotation = 1, 0
            return
        if inwards:
            self.rotation, self.right_limit = 1, 0
        else:
            self.rotation, self.left_limit = 2, 0

    def steer_left(self):
        self.steer(True)

    def steer_right(self):
        self.steer(False)

    def avoid_car2(self, distance_sq):
        c1, c2 = self.car1, self.car2

        def centre_sq(zc):
            return c2.pos_x ** 2 + (c2.pos_z - zc) ** 2

        inner = None
        if c2.pos_x > 0 and -STRAIGHT_END < c2.pos_z < STRAIGHT_END:
            if 0 < c1.pos_z - c2.pos_z < AHEAD:
                inner = c2.pos_x <= TRACK_MIDDLE
        elif c2.pos_z <= -STRAIGHT_END:
            if (c2.pos_x >= 0 and 0 < c1.pos_x - c2.pos_x < AHEAD) or c2.pos_x < 0:
                inner = centre_sq(-STRAIGHT_END) <= TRACK_MIDDLE ** 2
        elif c2.pos_x < 0 and -STRAIGHT_END < c2.pos_z < STRAIGHT_END:
            if 0 < c2.pos_z - c1.pos_z < AHEAD:
                inner = c2.pos_x >= -TRACK_MIDDLE
        elif c2.pos_z >= STRAIGHT_END:
            if (c2.pos_x <= 0 and 0 < c2.pos_x - c1.pos_x < AHEAD) or c2.pos_x > 0:
                inner = centre_sq(STRAIGHT_END) <= TRACK_MIDDLE ** 2
        if inner is True:  # pass outside
            if not self.right_limit:
                self.steer_right()
            else:
                self.rotation = 0
        elif inner is False:  # pass inside
            if not self.left_limit:
                self.steer_left()
            else:
                self.rotation = 0
        elif distance_sq > 4 and not self.left_limit:
            self.steer_left()

    def test_collision(self):
        c1, c2 = self.car1, self.car2
        for k in range(4):
            if ((abs(c1.pos_x - c2.pos_x) <= 0.9 and abs(c1.pos_z - c2.corner_z[k]) <= 0.75) or
                    (abs(c1.pos_z - c2.pos_z) <= 1.5 and abs(c1.pos_x - c2.corner_x[k]) <= 0.45)):
                self.debug_say("COLLISION #%d!!!\n" % (k + 1))
                self.crashed = 1
                self.collisions.append((self.ticks + 1, k + 1))
                self.start_debris()
                return

    def advance_car1(self):
        car1 = self.car1
        r = self.random.random15() % 1000
        vel_rand1 = r / 1000
        step = 0.24 + r / 10000
        self.debug_say("vel_rand1 = %.4f\n\n" % vel_rand1)
        if car1.pos_z <= -STRAIGHT_END or car1.pos_z >= STRAIGHT_END:
            self.theta1 = f32(self.theta1 + (4 + vel_rand1))
            if self.theta1 > 180:
                self.theta1 = 180.0
            self.debug_say("Going curve car#1!\n")
        elif car1.pos_x > 0:
            car1.pos_z = f32(car1.pos_z - step)
            self.theta1 = 0.0
            if car1.pos_z < -STRAIGHT_END:
                car1.pos_z = -STRAIGHT_END
            self.debug_say("Going up car#1: car1.pos_z = %.1f\n" % car1.pos_z)
        elif car1.pos_x < 0:
            car1.pos_z = f32(car1.pos_z + step)
            self.theta1 = 0.0
            if car1.pos_z > STRAIGHT_END:
                car1.pos_z = STRAIGHT_END
            self.debug_say("Going down car#1: car1.pos_z = %.1f\n" % car1.pos_z)

    # -- the debris ----------------------------------------------------------

    def random_vector(self, span=2.0):
        return [f32(span * self.random.random15() / RANDOM_TOP - 1) for _ in range(3)]

    def start_debris(self):
        self.sparks = [Spark(self.random_vector()) for _ in range(SPARK_COUNT)]
        self.fragments = []
        for _ in range(FRAGMENT_COUNT):
            scale = self.random_vector(2.5)
            velocity = self.random_vector()
            self.fragments.append(Fragment(scale, velocity, self.random_vector()))

    def update_debris(self):
        for spark in self.sparks:
            spark.position = [f32(p + SPARK_STEP * v) for p, v in zip(spark.position,
                                                                      spark.velocity)]
            spark.colour = [max(0.0, f32(c - d)) for c, d in zip(spark.colour, SPARK_FADE)]
        for fragment in self.fragments:
            fragment.position = [f32(p + FRAGMENT_STEP * v)
                                 for p, v in zip(fragment.position, fragment.velocity)]
            fragment.angles = [f32(a + FRAGMENT_SPIN * s)
                               for a, s in zip(fragment.angles, fragment.spin)]

    def in_car2_frame(self, point):
        """A point of the debris in the world: car2's frame is its position
        at the ride height, turned by its steering angle less 90 degrees."""
        x, y, z = point
        a = math.radians(self.car2.turn_angle - 90)
        return (self.car2.pos_x + x * math.cos(a) + z * math.sin(a), self.pos_y + y,
                self.car2.pos_z - x * math.sin(a) + z * math.cos(a))

    def spark_points(self):
        """Each spark's world position and colour."""
        return [(self.in_car2_frame(s.position), tuple(s.colour)) for s in self.sparks]

    def fragment_triangles(self):
        """Each fragment's three corners in the world: moved, turned about x,
        y and z in that order, scaled."""
        triangles = []
        for fragment in self.fragments:
            corners = []
            for vertex in FRAGMENT_TRIANGLE:
                x, y, z = (v * s for v, s in zip(vertex, fragment.scale))
                ax, ay, az = (math.radians(a) for a in fragment.angles)
                x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
                x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
                y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
                corners.append(self.in_car2_frame(
                    [p + d for p, d in zip(fragment.position, (x, y, z))]))
            triangles.append(corners)
        return triangles

    # -- drawing ---------------------------------------------------------------

    def place_car1(self):
        car1, r, theta = self.car1, self.rad_dist1, self.theta1
        x, z = car1.pos_x, car1.pos_z
        if x > 0 and -STRAIGHT_END < z < STRAIGHT_END and theta == 0:
            flag = 1
        elif z <= -STRAIGHT_END and theta < 180:
            flag = 2
            angle = theta * DEG_TO_RAD
            car1.heading = f32(angle)
            car1.pos_x = f32(r * math.cos(angle))
            car1.pos_z = f32(-STRAIGHT_END - r * math.sin(angle))
        elif z <= -STRAIGHT_END:
            flag = 3
            car1.pos_x, car1.pos_z, self.theta1 = f32(-r), -CURVE_END_Z, 0.0
        elif x < 0 and -STRAIGHT_END < z < STRAIGHT_END and theta == 0:
            flag = 4
        elif z >= STRAIGHT_END and theta < 180:
            flag = 5
            angle = theta * DEG_TO_RAD
            car1.heading = f32(angle)
            car1.pos_x = f32(-r * math.cos(angle))
            car1.pos_z = f32(STRAIGHT_END + r * math.sin(angle))
        elif z >= STRAIGHT_END:
            flag = 6
            car1.pos_x, car1.pos_z, self.theta1 = r, CURVE_END_Z, 0.0
        else:
            return
        self.debug_say("Flag #%d\nPosition: car1.pos_x = %.2f pos_y = %.2f car1.pos_z = %.2f "
                       "rad_dist1 = %.2f\ntheta1 = %.2f\n\n" %
                       (flag, car1.pos_x, self.pos_y, car1.pos_z, self.rad_dist1, self.theta1))

    def update_corners(self):
        car1, car2 = self.car1, self.car2
        h = car2.heading
        front = (-math.sin(h), -math.cos(h))
        left = (-math.cos(h), math.sin(h))
        for k, (along, across) in enumerate(((1, 1), (1, -1), (-1, 1), (-1, -1))):
            car2.corner_x[k] = f32(car2.pos_x + along * HALF_LENGTH * front[0] +
                                   across * HALF_WIDTH * left[0])
            car2.corner_z[k] = f32(car2.pos_z + along * HALF_LENGTH * front[1] +
                                   across * HALF_WIDTH * left[1])
        if not self.debug:
            return
        car1.corner_x = [f32(car1.pos_x + dx) for dx in (-HALF_WIDTH, HALF_WIDTH) * 2]
        car1.corner_z = [f32(car1.pos_z + dz) for dz in (-HALF_LENGTH,) * 2 + (HALF_LENGTH,) * 2]

        def row(name, values, end):
            return "\t".join("%s_%d: %.2f" % (name, i + 1, v) for i, v in enumerate(values)) + end
        self.say(row("1x", car1.corner_x, "\n") + row("1z", car1.corner_z, "\n\n") +
                 row("2x", car2.corner_x, "\n") + row("2z", car2.corner_z, "\n\n"))

    def frame(self):
        """One window's frame: car1 placed once in each pass that draws it
        (the mirrored cars, the shadows, the cars), then the corners."""
        for _ in range(1 + self.reflections + self.shadows):
            self.place_car1()
        self.update_corners()

    # -- a whole race ------------------------------------------------------------

    def run(self, race):
        """Plays a RaceFile to its end; returns the lines printed."""
        for tick in range(race.last_tick + 1):
            for kind, args in race.inputs_at(tick):
                getattr(self, kind)(*args)
            self.frame()  # Driver View
            self.frame()  # the main window
            if tick < race.last_tick:
                self.tick()
        return self.lines
