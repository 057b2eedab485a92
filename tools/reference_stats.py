#!/usr/bin/env python3
"""Reference statistics and a reference summary table, computed outside the tool.

    python3 tools/reference_stats.py [--check FILE]
    python3 tools/reference_stats.py --table LOG LOGPATH [--check FILE]

The first prints the rows of the reference table of tests/statistics/statistics_test.cpp: for
each list, its mean, maximum, minimum, variance, skew, kurtosis, y-intercept, beta and
correlation as exact hexadecimal doubles. The second prints the summary table of the stats log
LOG, with LOGPATH in its first column, as the tool would write it on Linux: what
tests/fixtures/summary_table.csv holds for tests/fixtures/summary_log.csv (make reference
writes it). With --check, nothing is printed: the exit status says whether FILE holds the
rows, or is the table, byte for byte.

Python floats are IEEE doubles rounded to nearest after every operation, as the tool's are.
Every statistic is written out here operation by operation in the order and grouping it is
defined with: each sum left to right in list order from zero, each product in its grouping,
the values and the positions rounded to single precision, the counts exact doubles, and the
standard deviation by math.sqrt, which is correctly rounded. Nothing is shared with the C++
code, so a regrouped product or a reordered sum there shows as a changed row.

The long lists come from generated(), which the test repeats in C++ so that the table need not
spell out hundreds of values; both draw the same integers and divide them in double precision.

The table is built from the rules the README gives, one after another and as slowly as they
read: the log split at line feeds and commas, each kept column converted by a regular
expression and Python's correctly rounded float(), each row's records found by a scan of the
whole log, its statistics by descriptive() and trend(), its extremes' files and its flags by
more scans. Nothing is shared with the C++ code.
"""
import math
import re
import struct
import sys
from fractions import Fraction


def f32(x):
    """x rounded to single precision, as a double."""
    return struct.unpack("f", struct.pack("f", x))[0]


def float_literal(text):
    """The single-precision value of a C++ float literal such as "0.1f", rounded once, or of the
    test's name kInfinity.

    Rounding the decimal to a double and then to single precision could round twice; assert
    that it did not, by checking the result against its neighbours on the exact decimal."""
    if text == "kInfinity":
        return math.inf
    exact = Fraction(text.rstrip("f"))
    if exact == 0:
        return -0.0 if text.startswith("-") else 0.0
    value = f32(float(exact))
    bits = struct.unpack("<I", struct.pack("<f", value))[0]
    for neighbour_bits in (bits - 1, bits + 1):
        neighbour = struct.unpack("<f", struct.pack("<I", neighbour_bits & 0xFFFFFFFF))[0]
        if math.isfinite(neighbour):
            assert abs(Fraction(value) - exact) <= abs(Fraction(neighbour) - exact), text
    return value


def divide(a, b):
    """a / b with IEEE results where Python would raise: x/0 is an infinity, 0/0 not a number."""
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


def square_root(x):
    """math.sqrt, with the not-a-number of IEEE arithmetic for a negative argument."""
    if math.isnan(x) or x < 0.0:
        return math.nan
    return math.sqrt(x)


def descriptive(values):
    """mean, maximum, minimum, variance, skew, kurtosis."""
    n = len(values)
    if n < 2:
        return 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
    # Pass 1: the sum and the extremes; strict comparisons keep the earlier of equal values.
    total = 0.0
    maximum = values[0]
    minimum = values[0]
    for v in values:
        total = total + v
        if v > maximum:
            maximum = v
        elif v < minimum:
            minimum = v
    mean = total / float(n)
    # Pass 2: the squared deviations, over n - 1.
    variance = 0.0
    for v in values:
        d = v - mean
        variance = variance + d * d
    variance = divide(variance, float(n - 1))
    s = square_root(variance)
    # Pass 3: the cubed and fourth-power deviations, over n s^3 and n s^4.
    third = 0.0
    fourth = 0.0
    for v in values:
        d = v - mean
        third = third + d * (d * d)
        fourth = fourth + (d * d) * (d * d)
    skew = divide(third, (s * (s * s)) * float(n))
    kurtosis = divide(fourth, ((s * s) * (s * s)) * float(n))
    return mean, maximum, minimum, variance, skew, kurtosis


def trend(values):
    """y-intercept, beta, correlation."""
    n = len(values)
    if n < 2:
        return 0.0, 0.0, 0.0
    sx = sxx = sy = syy = sxy = 0.0
    for i, y in enumerate(values):
        x = f32(float(i))
        sx = sx + x
        sxx = sxx + x * x
        sy = sy + y
        syy = syy + y * y
        sxy = sxy + y * x
    nd = float(n)
    denominator = nd * sxx - sx * sx
    y_intercept = divide(sy * sxx - sxy * sx, denominator)
    beta = divide(nd * sxy - sx * sy, denominator)
    numerator = nd * sxy - sx * sy
    product = (nd * sxx - sx * sx) * (nd * syy - sy * sy)
    r = divide(numerator, square_root(product))
    return y_intercept, beta, r * r


def generated(seed, count, offset, spread, divisor, octaves=1):
    """count values from a 32-bit linear congruential sequence that starts at seed. For each
    value, one step's top 24 bits modulo spread, plus offset, is the integer k; with more than
    one octave, the next step's top 24 bits modulo octaves give a power of two p, else p is 0.
    The value is k times 2 to the p (exact), divided by divisor, rounded to float."""

    def step(state):
        return (state * 1664525 + 1013904223) & 0xFFFFFFFF

    values = []
    for _ in range(count):
        seed = step(seed)
        k = offset + (seed >> 8) % spread
        power = 0
        if octaves > 1:
            seed = step(seed)
            power = (seed >> 8) % octaves
        values.append(f32(float(k) * float(1 << power) / float(divisor)))
    return values


def cpp_double(x):
    if math.isnan(x):
        return "kNaN"
    if math.isinf(x):
        return "kInf" if x > 0 else "-kInf"
    text = x.hex()  # like -0x1.8000000000000p+1
    mantissa, exponent = text.split("p")
    if "." in mantissa:
        mantissa = mantissa.rstrip("0").rstrip(".")
    return mantissa + "p" + exponent


# (name, list as the test writes it, values). A list is either C++ float literals or a call of
# generated() with integer arguments and a double divisor, which the test spells the same way.
def literal(*texts):
    return "{" + ", ".join(texts) + "}", [float_literal(t) for t in texts]


def call(seed, count, offset, spread, divisor, octaves=1):
    text = f"generated({seed}u, {count}, {offset}, {spread}u, {divisor!r}, {octaves}u)"
    return text, generated(seed, count, offset, spread, divisor, octaves)


ROWS = [
    # Worked examples small enough to check by hand.
    ("empty", literal()),
    ("one value gives zeros, not the value", literal("42.0f")),
    ("1 3: variance 2, s the root of 2", literal("1.0f", "3.0f")),
    ("3 1: a falling line correlates as well as a rising one", literal("3.0f", "1.0f")),
    ("1 2 3 4", literal("1.0f", "2.0f", "3.0f", "4.0f")),
    ("0 0 3", literal("0.0f", "0.0f", "3.0f")),
    ("2 4 3: N 3, P 36", literal("2.0f", "4.0f", "3.0f")),
    ("negative values: the extremes start at the first", literal("-5.0f", "-2.0f", "-9.0f")),
    ("minus zero, zero: of equal values the first stays an extreme", literal("-0.0f", "0.0f")),
    ("all equal: 0/0", literal("5.0f", "5.0f", "5.0f")),
    ("an infinity", literal("1.0f", "kInfinity")),
    # Kurtosis 361/320 = 1.128125 in exact arithmetic, a tie at six digits that the last bit
    # of s decides.
    ("PSD peaks one bin either side of 1000 Hz",
     literal(*(["1001.5625f"] * 8 + ["1000.0f"] * 4 + ["998.4375f"] * 8))),
    # Decimals that no binary fraction holds, so that every operation rounds.
    ("tenths", literal("0.1f", "0.2f", "0.3f", "0.4f", "0.5f", "0.6f", "0.7f")),
    ("thirds and sevenths", literal("0.333333f", "-1.142857f", "2.714286f", "0.0714286f",
                                    "-0.6666667f", "1.4285714f", "9.9999994f", "-3.3333333f")),
    ("mixed magnitudes", literal("1e-3f", "1000.25f", "-7.3f", "1.0e6f", "0.5f", "3e-5f",
                                 "-2.0e4f", "123.456f", "-0.001f", "65504.0f", "2.5e-7f")),
    ("a large offset: the trend's differences cancel",
     literal("16777210.0f", "16777212.0f", "16777208.0f", "16777214.0f", "16777215.0f",
             "16777209.0f", "16777213.0f", "16777211.0f", "16777216.0f")),
    ("a small spread on a large offset",
     literal("100000.01f", "100000.02f", "99999.99f", "100000.03f", "100000.0f",
             "99999.98f", "100000.05f", "100000.04f", "99999.97f", "100000.06f")),
    ("a rising line with a little noise",
     literal("0.07f", "0.31f", "0.58f", "0.95f", "1.18f", "1.52f", "1.79f", "2.13f", "2.41f",
             "2.66f", "3.04f", "3.29f", "3.62f", "3.88f", "4.21f", "4.47f", "4.83f", "5.09f")),
    # Long lists, where the sums of powers and products round many times.
    ("300 values near 100000 in thousandths", call(1, 300, 100000000, 20000, 1000.0)),
    ("257 values either side of zero in sevenths", call(7, 257, -500000, 1000000, 7.0)),
    ("199 values up to 5.6 million in thirds", call(12345, 199, 0, 16777216, 3.0)),
    ("240 values in a narrow band near 51.2", call(99, 240, 51200000, 3000, 1000000.0)),
    ("283 values in tenths either side of zero", call(4242, 283, -1000, 2000, 10.0)),
    # Magnitudes over many binary octaves: no sum is exact, so their order shows.
    ("300 values over 48 octaves either side of zero",
     call(2024, 300, -5000000, 10000000, 1048576.0, 48)),
    ("150 positive values over 40 octaves in thirds", call(31337, 150, 1, 1000, 3.0, 40)),
]


def wrapped(items, indent, close):
    """items as a braced list, broken into lines of at most 100 columns."""
    lines = [" " * indent + "{"]
    for i, item in enumerate(items):
        piece = item + (", " if i + 1 < len(items) else "}" + close)
        if len(lines[-1]) + len(piece.rstrip()) > 100:
            lines[-1] = lines[-1].rstrip()
            lines.append(" " * (indent + 1))
        lines[-1] += piece
    if not items:
        lines[-1] += "}" + close
    return "\n".join(lines)


def rows_text():
    lines = []
    for name, (text, values) in ROWS:
        stats = descriptive(values) + trend(values)
        lines.append(f'    {{"{name}",')
        if text.startswith("{"):
            lines.append(wrapped(text[1:-1].split(", ") if values else [], 5, ","))
        else:
            lines.append(f"     {text},")
        lines.append(wrapped([cpp_double(x) for x in stats], 5, "},"))
    return "\n".join(lines) + "\n"


# The summary table.

COLUMNS = 196
INT_PREFIX = re.compile(rb"[ \t\n\v\f\r]*([+-]?)([0-9]*)")
REAL_PREFIX = re.compile(rb"[ \t\n\v\f\r]*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+))(?:[eEdD]([+-]?[0-9]+))?")

# The kept columns, counted from 1.
TEXTS = {"filename": 1, "channelname": 17}
INTS = {"channelcount": 2, "channel": 13, "zerovarianceflag": 186, "emptyscaleflag": 187,
        "yellowlineflag": 188, "redlineflag": 189, "fullscaleflag": 190,
        "hplpvarianceflag": 191, "hplpmaxflag": 192}
REALS = {"scanrate": 4, "cal": 14, "scalefactor": 15, "offset": 16, "mean": 18, "max": 19,
         "min": 20, "variance": 21, "skew": 22, "kurtosis": 23, "damage": 38,
         "psdpeakfreq": 171, "psd99pctfreq": 193}
FLAGS = ["zerovarianceflag", "emptyscaleflag", "yellowlineflag", "redlineflag",
         "fullscaleflag", "hplpvarianceflag", "hplpmaxflag"]
# (field, singular stem, plural stem) in table order; None is the flag columns.
BLOCKS = [("mean", "mean", "means"), ("max", "max", "maxes"), ("min", "min", "mins"),
          ("variance", "variance", "variances"), ("skew", "skew", "skews"),
          ("kurtosis", "kurtosis", "kurtosi"), ("cal", "cal", "cals"),
          ("psdpeakfreq", "psdpeakfreq", "psdpeakfreqs"),
          ("scalefactor", "scalefactor", "scalefactors"), ("offset", "offset", "offsets"),
          ("damage", "damage", "damage"), None,
          ("psd99pctfreq", "psd99pctfreq", "psd99pctfreqs")]


def parse_int(text):
    """The numeric prefix after white space, saturated at the 32-bit limits; 0 without one."""
    sign, digits = INT_PREFIX.match(text).groups()
    value = int(digits) if digits else 0
    value = -value if sign == b"-" else value
    return max(-2**31, min(2**31 - 1, value))


def parse_real(text):
    """The longest real prefix after white space, rounded to double, then to float (an
    infinity where too large); 0 without one."""
    m = REAL_PREFIX.match(text)
    if not m:
        return 0.0
    spelled = m.group(1) + (b"e" + m.group(2) if m.group(2) is not None else b"")
    value = float(spelled)
    try:
        return f32(value)
    except OverflowError:
        return math.copysign(math.inf, value)


def read_log(data):
    """The records of a log: dicts of the kept fields, in log order."""
    if data[:2] in (b"\xff\xfe", b"\xfe\xff") or b"\0" in data.split(b"\n", 1)[0]:
        raise ValueError("a log the tool refuses")
    records = []
    for line in data.split(b"\n")[1:]:
        if line in (b"", b"\r"):
            continue
        columns = line.split(b",", COLUMNS - 1)
        if len(columns) < COLUMNS:
            continue
        record = {name: columns[n - 1] for name, n in TEXTS.items()}
        record.update({name: parse_int(columns[n - 1]) for name, n in INTS.items()})
        record.update({name: parse_real(columns[n - 1]) for name, n in REALS.items()})
        records.append(record)
    return records


def table_text(text):
    """A text as the table holds it: quoted where a comma or a line break would split it, or
    where it starts with a quote."""
    if text.startswith(b'"') or any(c in text for c in (b",", b"\r", b"\n")):
        return b'"' + text.replace(b'"', b'""') + b'"'
    return text


def table_real(x):
    """Six significant digits in general notation, three exponent digits; every not-a-number
    here comes of an invalid operation: the x86 indefinite, -1.#IND."""
    if math.isnan(x):
        return b"-1.#IND"
    if math.isinf(x):
        return b"1.#INF" if x > 0 else b"-1.#INF"
    text = "%.6g" % x
    if "e" in text:
        mantissa, exponent = text.split("e")
        text = mantissa + "e" + exponent[0] + exponent[1:].rjust(3, "0")
    return text.encode()


def latest_file(records, field, value):
    found = b"none"
    for record in records:
        if record[field] == value:
            found = record["filename"]
    return found


def summary_table(data, log_path):
    records = read_log(data)
    header = ["intputfile", "numfiles", "scanrate", "channel", "channelname"]
    for block in BLOCKS:
        if block is None:
            header += ["sumofflags"] + ["last" + flag + "file" for flag in FLAGS]
            continue
        _, s, p = block
        header += ["meanof" + p, "maxof" + p, "max" + s + "filename", "minof" + p,
                   "min" + s + "filename", "varianceof" + p, "skewof" + p, "kurtosisof" + p,
                   "lryintof" + p, "lrbetaof" + p, "lrcorrelationof" + p]
    lines = [",".join(header).encode()]
    # The scan rates in order of first appearance, each with its first record's channel count.
    rates = []
    for record in records:
        if not any(rate == record["scanrate"] for rate, _ in rates):
            rates.append((record["scanrate"], record["channelcount"]))
    for rate, count in rates:
        for channel in range(max(count, 0)):
            row = [r for r in records if r["scanrate"] == rate and r["channel"] == channel]
            fields = [table_text(log_path), str(len(row)).encode(), table_real(rate),
                      str(channel).encode(), table_text(row[-1]["channelname"] if row else b"")]
            for block in BLOCKS:
                if block is None:
                    total = sum(r[flag] for r in row for flag in FLAGS) % 2**32
                    fields.append(str(total).encode())
                    fields += [table_text(latest_file(row, flag, 1)) for flag in FLAGS]
                    continue
                values = [r[block[0]] for r in row]
                mean, maximum, minimum, variance, skew, kurtosis = descriptive(values)
                y_intercept, beta, correlation = trend(values)
                fields += [table_real(mean), table_real(maximum),
                           table_text(latest_file(row, block[0], maximum)),
                           table_real(minimum), table_text(latest_file(row, block[0], minimum)),
                           table_real(variance), table_real(skew), table_real(kurtosis),
                           table_real(y_intercept), table_real(beta), table_real(correlation)]
            lines.append(b",".join(fields))
    return b"\n".join(lines) + b"\n"


def main(args):
    check = None
    if "--check" in args:
        at = args.index("--check")
        check, args = args[at + 1], args[:at] + args[at + 2:]
    if args and args[0] == "--table":
        with open(args[1], "rb") as log:
            made = summary_table(log.read(), args[2].encode())
        if check is None:
            sys.stdout.buffer.write(made)
            return 0
        with open(check, "rb") as committed:
            same = committed.read() == made
    else:
        made = rows_text()
        if check is None:
            sys.stdout.write(made)
            return 0
        with open(check, encoding="utf-8") as test:
            same = made in test.read()
    if not same:
        print(f"reference_stats.py: {check} is not what the reference makes", file=sys.stderr)
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
