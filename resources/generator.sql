-- The generator database of the Torsa edition, read only by the program. Built into
-- generator.sqlite at build time.
--
-- exercise: the Torsa edition's exercises (names are keys of the default string table, ids as in
--   its exercise files); skill_level 1 (easy) to 3 (hard); warmup / fullbody mark the exercises
--   the warm-up and the full-body blocks may draw.
-- testpushups, testwallsit, testplank: the level of a result by gender and age; for every gender
--   and every age from 0 to 200 the bands cover every result from 0 up without gaps.
-- algorithm: one plan for every goal and every combination of the three levels. Each of the eight
--   blocks holds how many exercises to draw, the accepted skill levels joined by "-", the work
--   seconds of each exercise and the rest seconds after it.

CREATE TABLE exercise (
  name TEXT, musclegroup TEXT, primary_muscle TEXT, secondary_muscle TEXT, icon TEXT, image TEXT,
  video TEXT, description TEXT, skill_level TEXT, id TEXT, warmup TEXT, fullbody TEXT);

INSERT INTO exercise VALUES
  ('bent-knee-hip-raiseN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', 'bent-knee-hip-raise', 'bent-knee-hip-raise', 'video', 'bent-knee-hip-raiseD', '1', '10001', 'NO', 'NO'),
  ('cross-body-crunchN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', 'cross-body-crunch', 'cross-body-crunch', 'video', 'cross-body-crunchD', '1', '10002', 'NO', 'NO'),
  ('crunchesN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', 'crunches', 'crunches', 'video', 'crunchesD', '1', '10003', 'NO', 'NO'),
  ('leg-raiseN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', 'leg-raise', 'leg-raise', 'video', 'leg-raiseD', '2', '10005', 'NO', 'NO'),
  ('side-plankN', 'Abdominals', 'External Oblique', 'External Oblique', 'side-plank', 'side-plank', 'video', 'side-plankD', '2', '10008', 'NO', 'NO'),
  ('Butt-LiftN', 'Legs', 'Gluteus Maximus', 'Latissimus Dorsi', 'Butt-Lift', 'Butt-Lift', 'video', 'Butt-LiftD', '1', '100053', 'NO', 'YES'),
  ('Isometric-Neck-Exercise-Front-and-BackN', 'Shoulders', 'Trapezius', 'Trapezius', 'Isometric-Neck-Exercise-Front-and-Back', 'Isometric-Neck-Exercise-Front-and-Back', 'video', 'Isometric-Neck-Exercise-Front-and-BackD', '1', '100071', 'NO', 'NO'),
  ('Isometric-Neck-Exercise-SidesN', 'Shoulders', 'Trapezius', 'Trapezius', 'Isometric-Neck-Exercise-Sides', 'Isometric-Neck-Exercise-Sides', 'video', 'Isometric-Neck-Exercise-SidesD', '2', '100072', 'NO', 'NO'),
  ('Push-UpsN', 'Chest', 'Pectoralis Major', 'Triceps Brachii', 'Push-Ups', 'Push-Ups', 'video', 'Push-UpsD', '2', '100093', 'NO', 'YES'),
  ('One-Armed-Biased-Push-UpN', 'Chest', 'Pectoralis Major', 'Triceps Brachii', 'One-Armed-Biased-Push-Up', 'One-Armed-Biased-Push-Up', 'video', 'One-Armed-Biased-Push-UpD', '3', '1000110', 'NO', 'YES'),
  ('Push-Ups-Close-and-Wide-Hand-PositionsN', 'Arms', 'Triceps Brachii', 'Pectoralis Major', 'Push-Ups-Close-and-Wide-Hand-Positions', 'Push-Ups-Close-and-Wide-Hand-Positions', 'video', 'Push-Ups-Close-and-Wide-Hand-PositionsD', '3', '1000112', 'NO', 'NO'),
  ('Abdominal-4-Point-Drawing-InN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', 'Abdominal-4-Point-Drawing-In', 'Abdominal-4-Point-Drawing-In', 'video', 'Abdominal-4-Point-Drawing-InD', '1', '1000206', 'NO', 'NO'),
  ('Side-Split-SquatsN', 'Legs', 'Adductor', 'Quadriceps Femoris', 'Side-Split-Squats', 'Side-Split-Squats', 'video', 'Side-Split-SquatsD', '2', '1000234', 'NO', 'YES'),
  ('Leg-LiftN', 'Legs', 'Quadriceps Femoris', 'Gastrocnemius', 'Leg-Lift', 'Leg-Lift', 'video', 'Leg-LiftD', '1', '1000241', 'NO', 'YES'),
  ('Flutter-KicksN', 'Legs', 'Gluteus Maximus', 'Gluteus Maximus', 'Flutter-Kicks', 'Flutter-Kicks', 'video', 'Flutter-KicksD', '3', '1000242', 'NO', 'YES'),
  ('Standing-Calf-RaisesN', 'Legs', 'Gastrocnemius', 'Tibialis Anterior', 'Standing-Calf-Raises', 'Standing-Calf-Raises', 'video', 'Standing-Calf-RaisesD', '1', '1000249', 'NO', 'NO'),
  ('SupermansN', 'Back', 'Latissimus Dorsi', 'Gluteus Maximus', 'Supermans', 'Supermans', 'video', 'SupermansD', '1', '1000264', 'NO', 'YES'),
  ('2-Sit-UpN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '2-Sit-Up', '2-Sit-Up', 'video', '2-Sit-UpD', '1', '1000301', 'NO', 'NO'),
  ('20-Ab-Draw-Leg-SlideN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '20-Ab-Draw-Leg-Slide', '20-Ab-Draw-Leg-Slide', 'video', '20-Ab-Draw-Leg-SlideD', '1', '1000319', 'NO', 'NO'),
  ('21-Air-BikeN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '21-Air-Bike', '21-Air-Bike', 'video', '21-Air-BikeD', '2', '1000320', 'NO', 'YES'),
  ('22-Alternate-Heel-TouchersN', 'Abdominals', 'External Oblique', 'Internal Oblique', '22-Alternate-Heel-Touchers', '22-Alternate-Heel-Touchers', 'video', '22-Alternate-Heel-TouchersD', '1', '1000321', 'NO', 'NO'),
  ('26-Boat-PoseN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '26-Boat-Pose', '26-Boat-Pose', 'video', '26-Boat-PoseD', '3', '1000325', 'NO', 'YES'),
  ('29-Crunch-with-Hands-OverheadN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '29-Crunch-with-Hands-Overhead', '29-Crunch-with-Hands-Overhead', 'video', '29-Crunch-with-Hands-OverheadD', '2', '1000328', 'NO', 'NO'),
  ('30-Crunches-FloorN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '30-Crunches-Floor', '30-Crunches-Floor', 'video', '30-Crunches-FloorD', '1', '1000329', 'NO', 'NO'),
  ('34-HundredsN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '34-Hundreds', '34-Hundreds', 'video', '34-HundredsD', '3', '1000333', 'NO', 'YES'),
  ('35-Janda-Sit-UpN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '35-Janda-Sit-Up', '35-Janda-Sit-Up', 'video', '35-Janda-Sit-UpD', '3', '1000334', 'NO', 'NO'),
  ('36-Lying-Heel-TouchesN', 'Abdominals', 'External Oblique', 'Internal Oblique', '36-Lying-Heel-Touches', '36-Lying-Heel-Touches', 'video', '36-Lying-Heel-TouchesD', '1', '1000335', 'NO', 'NO'),
  ('37-Oblique-CrunchesN', 'Abdominals', 'External Oblique', 'Internal Oblique', '37-Oblique-Crunches', '37-Oblique-Crunches', 'video', '37-Oblique-CrunchesD', '2', '1000336', 'NO', 'NO'),
  ('39-Reverse-CrunchN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '39-Reverse-Crunch', '39-Reverse-Crunch', 'video', '39-Reverse-CrunchD', '2', '1000338', 'NO', 'NO'),
  ('40-Russian-TwistN', 'Abdominals', 'External Oblique', 'Rectus Abdominis', '40-Russian-Twist', '40-Russian-Twist', 'video', '40-Russian-TwistD', '2', '1000339', 'NO', 'NO'),
  ('48-Crossover-crunchN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '48-Crossover-crunch', '48-Crossover-crunch', 'video', '48-Crossover-crunchD', '2', '1000346', 'NO', 'NO'),
  ('49-Negative-crunchN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '49-Negative-crunch', '49-Negative-crunch', 'video', '49-Negative-crunchD', '3', '1000347', 'NO', 'NO'),
  ('89-Adductor-StretchN', 'Stretch', 'Adductor', 'Adductor', '89-Adductor-Stretch', '89-Adductor-Stretch', 'video', '89-Adductor-StretchD', '1', '1000388', 'YES', 'NO'),
  ('90-Leg-StretchN', 'Stretch', 'Quadriceps Femoris', 'Quadriceps Femoris', '90-Leg-Stretch', '90-Leg-Stretch', 'video', '90-Leg-StretchD', '1', '1000389', 'YES', 'NO'),
  ('91-Chest-Stretch-1N', 'Stretch', 'Pectoralis Major', 'Pectoralis Major', '91-Chest-Stretch-1', '91-Chest-Stretch-1', 'video', '91-Chest-Stretch-1D', '1', '1000390', 'YES', 'NO'),
  ('92-Leg-Stretch-2N', 'Stretch', 'Biceps Femoris', 'Gluteus Maximus', '92-Leg-Stretch-2', '92-Leg-Stretch-2', 'video', '92-Leg-Stretch-2D', '1', '1000391', 'YES', 'NO'),
  ('93-Lower-Back-StretchN', 'Stretch', 'Latissimus Dorsi', 'Latissimus Dorsi', '93-Lower-Back-Stretch', '93-Lower-Back-Stretch', 'video', '93-Lower-Back-StretchD', '1', '1000392', 'YES', 'NO'),
  ('94-Calves-StretchN', 'Stretch', 'Gastrocnemius', 'Gastrocnemius', '94-Calves-Stretch', '94-Calves-Stretch', 'video', '94-Calves-StretchD', '1', '1000393', 'YES', 'NO'),
  ('95-Abductor-StretchN', 'Stretch', 'Quadriceps Femoris', 'Gluteus Maximus', '95-Abductor-Stretch', '95-Abductor-Stretch', 'video', '95-Abductor-StretchD', '1', '1000394', 'YES', 'NO'),
  ('96-Hip-StretchN', 'Stretch', 'Gluteus Maximus', 'Biceps Femoris', '96-Hip-Stretch', '96-Hip-Stretch', 'video', '96-Hip-StretchD', '1', '1000395', 'YES', 'NO'),
  ('97-Adductor-Stretch-2N', 'Stretch', 'Quadriceps Femoris', 'Gluteus Maximus', '97-Adductor-Stretch-2', '97-Adductor-Stretch-2', 'video', '97-Adductor-Stretch-2D', '1', '1000396', 'YES', 'NO'),
  ('98-Lower-Arm-StretchN', 'Stretch', 'Flexor Carpi Ulnaris', 'Brachioradialis', '98-Lower-Arm-Stretch', '98-Lower-Arm-Stretch', 'video', '98-Lower-Arm-StretchD', '1', '1000397', 'YES', 'NO'),
  ('99-Chest-Stretch-2N', 'Stretch', 'Pectoralis Major', 'Pectoralis Major', '99-Chest-Stretch-2', '99-Chest-Stretch-2', 'video', '99-Chest-Stretch-2D', '1', '1000398', 'YES', 'NO'),
  ('100-Calves-Stretch-2N', 'Stretch', 'Gastrocnemius', 'Gastrocnemius', '100-Calves-Stretch-2', '100-Calves-Stretch-2', 'video', '100-Calves-Stretch-2D', '1', '1000399', 'YES', 'NO'),
  ('101-Calves-Stretch-3N', 'Stretch', 'Gastrocnemius', 'Gastrocnemius', '101-Calves-Stretch-3', '101-Calves-Stretch-3', 'video', '101-Calves-Stretch-3D', '1', '1000400', 'YES', 'NO'),
  ('seated-ab-crunchN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', 'seated-ab-crunch', 'seated-ab-crunch', 'video', 'seated-ab-crunchD', '1', '10006', 'NO', 'NO'),
  ('bench-dipsN', 'Arms', 'Triceps Brachii', 'Flexor Carpi Ulnaris', 'bench-dips', 'bench-dips', 'video', 'bench-dipsD', '2', '100022', 'NO', 'NO'),
  ('Standing-Towel-Triceps-ExtensionN', 'Arms', 'Triceps Brachii', 'Flexor Carpi Ulnaris', 'Standing-Towel-Triceps-Extension', 'Standing-Towel-Triceps-Extension', 'video', 'Standing-Towel-Triceps-ExtensionD', '1', '1000148', 'NO', 'NO'),
  ('Squat-To-BenchN', 'Legs', 'Quadriceps Femoris', 'Gluteus Maximus', 'Squat-To-Bench', 'Squat-To-Bench', 'video', 'Squat-To-BenchD', '2', '1000238', 'NO', 'YES'),
  ('15-Bench-knee-raiseN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '15-Bench-knee-raise', '15-Bench-knee-raise', 'video', '15-Bench-knee-raiseD', '2', '1000314', 'NO', 'NO'),
  ('23-Alternate-Leg-Reverse-HyperN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '23-Alternate-Leg-Reverse-Hyper', '23-Alternate-Leg-Reverse-Hyper', 'video', '23-Alternate-Leg-Reverse-HyperD', '2', '1000322', 'NO', 'NO'),
  ('43-Flat-Bench-Leg-Pull-InN', 'Abdominals', 'Rectus Abdominis', 'Rectus Abdominis', '43-Flat-Bench-Leg-Pull-In', '43-Flat-Bench-Leg-Pull-In', 'video', '43-Flat-Bench-Leg-Pull-InD', '3', '1000342', 'NO', 'NO'),
  ('77-Bench-PushupsN', 'Chest', 'Pectoralis Major', 'Triceps Brachii', '77-Bench-Pushups', '77-Bench-Pushups', 'video', '77-Bench-PushupsD', '1', '1000372', 'NO', 'YES');

CREATE TABLE testpushups (
  level TEXT, gender TEXT, minimumAge INTEGER, maximumAge INTEGER, minimumReps INTEGER,
  maximumReps INTEGER);
CREATE TABLE testwallsit AS SELECT * FROM testpushups WHERE 0;
CREATE TABLE testplank AS SELECT * FROM testpushups WHERE 0;

-- The first result of "intermediate" and of "advanced" per test, gender and age band.
CREATE TEMP TABLE band (test TEXT, gender TEXT, minimumAge INTEGER, maximumAge INTEGER,
                        intermediate INTEGER, advanced INTEGER);
INSERT INTO band VALUES
  ('testpushups', 'male', 0, 29, 15, 30),
  ('testpushups', 'male', 30, 39, 12, 25),
  ('testpushups', 'male', 40, 49, 10, 20),
  ('testpushups', 'male', 50, 200, 8, 15),
  ('testpushups', 'female', 0, 29, 10, 20),
  ('testpushups', 'female', 30, 39, 8, 17),
  ('testpushups', 'female', 40, 49, 6, 14),
  ('testpushups', 'female', 50, 200, 5, 11),
  ('testwallsit', 'male', 0, 29, 40, 90),
  ('testwallsit', 'male', 30, 39, 35, 80),
  ('testwallsit', 'male', 40, 49, 30, 70),
  ('testwallsit', 'male', 50, 200, 25, 60),
  ('testwallsit', 'female', 0, 29, 35, 80),
  ('testwallsit', 'female', 30, 39, 30, 70),
  ('testwallsit', 'female', 40, 49, 25, 60),
  ('testwallsit', 'female', 50, 200, 20, 50),
  ('testplank', 'male', 0, 29, 45, 120),
  ('testplank', 'male', 30, 39, 40, 100),
  ('testplank', 'male', 40, 49, 35, 90),
  ('testplank', 'male', 50, 200, 30, 75),
  ('testplank', 'female', 0, 29, 40, 100),
  ('testplank', 'female', 30, 39, 35, 90),
  ('testplank', 'female', 40, 49, 30, 75),
  ('testplank', 'female', 50, 200, 25, 60);

CREATE TEMP VIEW bandrow AS
  SELECT test, 'beginner' AS level, gender, minimumAge, maximumAge, 0 AS minimumReps,
         intermediate - 1 AS maximumReps FROM band
  UNION ALL
  SELECT test, 'intermediate', gender, minimumAge, maximumAge, intermediate, advanced - 1 FROM band
  UNION ALL
  SELECT test, 'advanced', gender, minimumAge, maximumAge, advanced, 2147483647 FROM band;

INSERT INTO testpushups SELECT level, gender, minimumAge, maximumAge, minimumReps, maximumReps
  FROM bandrow WHERE test = 'testpushups';
INSERT INTO testwallsit SELECT level, gender, minimumAge, maximumAge, minimumReps, maximumReps
  FROM bandrow WHERE test = 'testwallsit';
INSERT INTO testplank SELECT level, gender, minimumAge, maximumAge, minimumReps, maximumReps
  FROM bandrow WHERE test = 'testplank';

CREATE TABLE algorithm (
  uuid TEXT, goal TEXT, PushUp TEXT, WallSit TEXT, Plank TEXT,
  warmupCount INTEGER, warmupSkillLevel TEXT, warmupWork TEXT, warmupRest TEXT,
  fullbodyCount INTEGER, fullbodySkillLevel TEXT, fullbodyWork TEXT, fullbodyRest TEXT,
  absCount INTEGER, absSkillLevel TEXT, absWork TEXT, absRest TEXT,
  armsCount INTEGER, armsSkillLevel TEXT, armsWork TEXT, armsRest TEXT,
  backCount INTEGER, backSkillLevel TEXT, backWork TEXT, backRest TEXT,
  chestCount INTEGER, chestSkillLevel TEXT, chestWork TEXT, chestRest TEXT,
  shouldersCount INTEGER, shouldersSkillLevel TEXT, shouldersWork TEXT, shouldersRest TEXT,
  legsCount INTEGER, legsSkillLevel TEXT, legsWork TEXT, legsRest TEXT);

-- Per goal: the count of each block, the work seconds at the lowest level (each level above adds
-- a step) and the rest seconds.
CREATE TEMP TABLE goal (goal TEXT, warmup INTEGER, fullbody INTEGER, abs INTEGER, arms INTEGER,
                        back INTEGER, chest INTEGER, shoulders INTEGER, legs INTEGER,
                        work INTEGER, workStep INTEGER, rest INTEGER);
INSERT INTO goal VALUES
  ('Fat loss', 2, 2, 2, 1, 1, 1, 1, 2, 30, 5, 20),
  ('HIIT (cardio endurance)', 2, 3, 1, 1, 1, 1, 0, 2, 20, 5, 10),
  ('muscle tone', 2, 1, 2, 2, 1, 2, 1, 2, 40, 5, 30);

CREATE TEMP TABLE level (level TEXT, rank INTEGER, skill TEXT);
INSERT INTO level VALUES ('beginner', 0, '1'), ('intermediate', 1, '1-2'), ('advanced', 2, '2-3');

-- The push-up level sets the upper body's skill, the wall sit the legs', the plank the trunk's;
-- the full-body block follows the sum of the three.
INSERT INTO algorithm
  SELECT
    printf('%s/%s/%s/%s', g.goal, p.level, w.level, k.level), g.goal, p.level, w.level, k.level,
    g.warmup, '1', '30', '10',
    g.fullbody,
    CASE WHEN p.rank + w.rank + k.rank <= 1 THEN '1'
         WHEN p.rank + w.rank + k.rank <= 4 THEN '1-2'
         ELSE '2-3' END,
    g.work + g.workStep * (p.rank + w.rank + k.rank) / 3, g.rest,
    g.abs, k.skill, g.work + g.workStep * k.rank, g.rest,
    g.arms, p.skill, g.work + g.workStep * p.rank, g.rest,
    g.back, '1-2-3', g.work + g.workStep * k.rank, g.rest,
    g.chest, p.skill, g.work + g.workStep * p.rank, g.rest,
    g.shoulders, '1-2-3', g.work + g.workStep * p.rank, g.rest,
    g.legs, w.skill, g.work + g.workStep * w.rank, g.rest
  FROM goal g, level p, level w, level k
  ORDER BY g.rowid, p.rank, w.rank, k.rank;
