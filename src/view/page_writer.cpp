/*
 * Renders the HTML page in two stages. renderPageRow uses RowText to write each row's overview
 * line and details article into that row's own strings, and it may do so on any thread. writePage
 * then has PageWriter join the head, the header, the filter controls, Needs a look, the overview
 * sections and those prepared texts into one document. PageWriter hands the document to the sink
 * in pieces of about a megabyte. Text from the log is written through appendHtmlText or
 * appendAttribute. Rows carry the data- attributes that the page script filters and sorts on, and
 * cells carry data-col with the table's column names.
 */
#include "view/page_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "summary/real_format.hpp"
#include "summary/table_text.hpp"
#include "view/chart_geometry.hpp"
#include "view/html_text.hpp"
#include "view/page_assets.hpp"
#include "view/sha256.hpp"

namespace statsstats::view {
namespace {

// What the page calls the quantities and flags of kQuantityBlocks and kAlarmFlags.
constexpr std::array<std::string_view, kQuantityBlocks.size()> kQuantityLabels = {
    "mean",        "max",           "min",          "variance", "skew",   "kurtosis",
    "calibration", "PSD peak freq", "scale factor", "offset",   "damage", "PSD 99 % freq"};
// Indexed by flag number, in step with kFlagMarks, the badge classes f0 to f6 and the style's
// colours.
constexpr std::array<std::string_view, kAlarmFlags.size()> kFlagLabels = {
    "zero variance", "empty scale",    "yellow line", "red line",
    "full scale",    "HP/LP variance", "HP/LP max"};
// Their marks where room is short.
constexpr std::array<std::string_view, kAlarmFlags.size()> kFlagMarks = {"ZV", "ES", "YL", "RL",
                                                                         "FS", "HV", "HM"};
// What the statistics of a quantity block are called, in table order.
constexpr std::array<std::string_view, 11> kStatLabels = {
    "mean", "max",      "in file",           "min",   "in file", "variance",
    "skew", "kurtosis", "line: y-intercept", "slope", "r²"};

// The drawing box of a channel's charts (the svg's viewBox says it too).
constexpr int kChartWidth = 480;
// The viewBox and rect strings in overviewLine and chartGroup write 480 and 150 out literally, so
// they must change together with these constants.
constexpr int kChartHeight = 150;
// The width of a dot, in units of the drawing box: a line is 2.2 wide in a channel's chart
// and 7 in the overview's, which is drawn smaller.
constexpr long kDotWidth = 10;
// The shade of a chart whose values lie on a straight line (r² = 1), in hundredths of opacity.
constexpr double kMostShade = 30;
// The most alarmed channels and trends listed; the overview finds the others (alarms only, a
// column sorted by alarms or by a quantity's r²).
constexpr std::size_t kAlarmsListed = 100;
// Only trends beyond this count, in order of their move, fall to the note that points to sorting
// the overview.
constexpr std::size_t kTrendsListed = 40;
// The scan rates the header names and links to; the overview has a section for each.
constexpr std::size_t kRatesListed = 20;
// The overview's lines of a scan rate come in parts of this many, each laid out on its own.
constexpr std::size_t kOverviewPart = 50;

using Sink = std::function<void(std::string_view)>;

void appendCount(std::string& out, std::uint64_t value) {
    appendUnsigned(out, value);
}

// A count in running text, its thousands grouped: 409,600.
void appendGrouped(std::string& out, std::uint64_t value) {
    // 24 characters hold the 20 digits of any 64-bit value.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    for (std::size_t i = 0; i < length; ++i) {
        // A comma goes before each digit, other than the first, whose count of remaining digits is
        // a multiple of three. For 409600 (length 6) that is index 3 only, giving 409,600; 999
        // gets none.
        if (i > 0 && (length - i) % 3 == 0) out += ',';
        out += digits[i];
    }
}

void appendValue(std::string& out, double value) {
    appendReal(out, value);
}

void appendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendHtmlText(out, value);
    out += '"';
}

// The table's names of its columns, in order: the numbers of the page are marked with them.
const std::vector<std::string>& tableColumnNames() {
    // Built on the first call. The language makes a function-local static's initialisation safe
    // against concurrent first calls, which matters because RowText may run on several threads.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> split;
        const std::string header = summaryHeader();
        std::size_t start = 0;
        // Splits at commas and newlines. Text after the last separator is dropped, so the header's
        // last name is kept only if a newline ends it.
        for (std::size_t at = 0; at < header.size(); ++at) {
            if (header[at] == ',' || header[at] == '\n') {
                split.push_back(header.substr(start, at - start));
                start = at + 1;
            }
        }
        return split;
    }();
    return names;
}

// Where the flag block's eight columns start among those names.
std::size_t flagColumnsPlace() {
    // Five columns come before the blocks, and each block ahead of the flags takes 11 columns, as
    // many as kStatLabels names. With no flag block, the count after every block is returned.
    std::size_t column = 5;
    for (const TableBlock& block : kTableBlocks) {
        if (block.isFlags()) return column;
        column += 11;
    }
    return column;
}

// Days since 1970-01-01 as a civil date (Howard Hinnant's days_from_civil, inverted).
std::array<std::int64_t, 3> civilDate(std::int64_t days) {
    // Moves the count to a year that starts on 1 March, so a leap day falls at the end of its
    // year. An era is 400 years, or 146097 days, and the adjustment for negative counts makes the
    // division round down to the earlier era. Day 0 comes out as 1970-01-01.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // shifted counts months from March (0) to February (11). Values 10 and 11 become January and
    // February, which belong to the next civil year, hence the added 1 on the year.
    const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

void appendTwoDigits(std::string& out, std::int64_t value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

std::string utc(std::int64_t seconds, bool forMachines) {
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder. Moving
    // one day's seconds across puts rest in 0 to 86399: -1 becomes day -1 at 23:59:59, that is
    // 1969-12-31.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const auto [year, month, day] = civilDate(days);
    std::string out;
    appendInteger(out, static_cast<long>(year));
    out += '-';
    appendTwoDigits(out, month);
    out += '-';
    appendTwoDigits(out, day);
    // The machine form is ISO 8601 with seconds and a Z, for a time element's datetime; the
    // readable form drops the seconds.
    out += forMachines ? 'T' : ' ';
    appendTwoDigits(out, rest / 3600);
    out += ':';
    appendTwoDigits(out, rest / 60 % 60);
    if (forMachines) {
        out += ':';
        appendTwoDigits(out, rest % 60);
        out += 'Z';
    } else {
        out += " UTC";
    }
    return out;
}

// What the page says of a row wherever it lists it: the filters read these.
void appendRowAttributes(std::string& out, const SummaryRows& rows, const PageRow& row) {
    // The overview line, the details article and the Needs a look lines all get these same
    // attributes, so the script's filter hides or shows all three together.
    out += " data-row=\"";
    appendCount(out, row.row);
    out += "\" data-rate=\"";
    appendCount(out, rows.rateOf(row.row));
    out += "\" data-channel=\"";
    appendCount(out, static_cast<std::uint64_t>(rows.channelOf(row.row)));
    out += '"';
    appendAttribute(out, "data-name", row.names.latest);
    out += row.filesWithAlarm > 0 ? " data-alarm=\"1\"" : " data-alarm=\"0\"";
}

// "3 · Strain 4" (or the name alone), linked to the row's details.
void appendChannelLink(std::string& out, const SummaryRows& rows, const PageRow& row,
                       bool withNumber = true) {
    out += "<a href=\"#r";
    appendCount(out, row.row);
    out += '"';
    // The other names go into a tooltip, joined into one attribute value that appendAttribute
    // escapes.
    if (!row.names.others.empty()) {
        std::string also = "also named: ";
        for (std::size_t i = 0; i < row.names.others.size(); ++i) {
            if (i > 0) also += ", ";
            also += row.names.others[i];
        }
        if (row.names.moreOthers) also += ", and more";
        appendAttribute(out, "title", also);
    }
    out += '>';
    // The number is shown when asked for, or when the name is empty, so the link never has empty
    // text; the separator appears only when both parts do.
    if (withNumber || row.names.latest.empty()) {
        appendCount(out, static_cast<std::uint64_t>(rows.channelOf(row.row)));
        if (!row.names.latest.empty()) out += " · ";
    }
    appendHtmlText(out, row.names.latest);
    out += "</a>";
}

void appendFile(std::string& out, std::string_view file) {
    out += "<span class=\"file\">";
    appendHtmlText(out, file);
    out += "</span>";
}

void appendBadge(std::string& out, std::size_t flag) {
    out += "<span class=\"badge f";
    appendCount(out, flag);
    out += "\">";
    out += kFlagLabels[flag];
    out += "</span>";
}

// Writes a row's parts of the page: its line of the overview, its section of details. Rows are
// written apart from the page, on any thread.
class RowText {
  public:
    // The default Resolution has zero buckets and files under each chart; only the calls that do
    // not read it, such as raisedIn, may use it.
    RowText(const SummaryRows& rows, std::string& out, const Resolution& resolution = {})
        : rows_(rows), out_(out), resolution_(resolution), flagColumns_(flagColumnsPlace()) {}

    void overviewLine(const PageRow& row) {
        out_ += "<tr";
        appendRowAttributes(out_, rows_, row);
        // data-files and data-alarms are what the script sorts on for the files and alarms
        // columns.
        out_ += " data-files=\"";
        appendCount(out_, row.group.size());
        out_ += "\" data-alarms=\"";
        appendCount(out_, row.filesWithAlarm);
        out_ += "\"><td class=\"num\">";
        appendCount(out_, static_cast<std::uint64_t>(rows_.channelOf(row.row)));
        out_ += "</td><td class=\"name\">";
        appendChannelLink(out_, rows_, row, false);
        out_ += "</td><td class=\"num\">";
        appendCount(out_, row.group.size());
        out_ += "</td><td class=\"badges\">";
        for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
            const AlarmTrack& track = row.alarms[f];
            // Only raised flags get a badge, so a row without alarms has an empty cell.
            if (track.raised == 0) continue;
            out_ += "<span class=\"badge f";
            appendCount(out_, f);
            out_ += '"';
            // The files that raised it are in the row's details.
            out_ += " title=\"";
            out_ += kFlagLabels[f];
            out_ += "\">";
            out_ += kFlagMarks[f];
            out_ += " <b>";
            appendCount(out_, track.raised);
            out_ += "</b></span>";
        }
        out_ += "</td>";
        for (std::size_t q = 0; q < kQuantityBlocks.size(); ++q) {
            out_ += "<td>";
            // A row with no files gets an empty cell rather than a chart.
            if (!row.group.empty()) {
                // The quantity's course in the channel's chart, made small.
                out_ += "<svg viewBox=\"0 0 480 150\" preserveAspectRatio=\"none\">";
                // The group gets an id so that the channel's chart can draw it again through a use
                // element, and its path data is written only once.
                chartGroup(row, q, row.detail[q]);
                out_ += "</svg>";
            }
            out_ += "</td>";
        }
        out_ += "</tr>\n";
    }

    // The name of a quantity's group, which the channel's chart shows again.
    void appendChartId(std::size_t row, std::size_t q) {
        out_ += 'c';
        appendCount(out_, row);
        out_ += '-';
        appendCount(out_, q);
    }

    // A quantity's course, shade and trend line, as a group that the overview's small chart
    // draws and the channel's chart shows again (an SVG use) with its extremes. What a use shows
    // is matched by no rule of the page's style: the group is styled by what it inherits from
    // the chart that shows it (the course's stroke, the trend's colour) and by attributes.
    void chartGroup(const PageRow& row, std::size_t q, const ReducedSeries& series) {
        const QuantitySummary& quantity = row.summary.quantities[q];
        const ChartScale scale(series.count, series.low, series.high, kChartWidth, kChartHeight);
        out_ += "<g id=\"";
        // The id is c followed by the row, a dash and the quantity, for example c12-3. It must be
        // unique on the page, since the details chart points to it by this id.
        appendChartId(row.row, q);
        out_ += "\">";
        // The deeper the shade, the closer the values follow the line.
        const double r2 = quantity.trend.correlation;
        // For example, r² 0.5 gives a shade of 15, written as fill-opacity 0.15. r² 0.2 gives 6,
        // which the leading zero below writes as 0.06. The clamp caps the shade at 30, so it
        // always fits in two digits.
        const long shade = std::isfinite(r2) && series.count >= 2
                               ? roundToUnit(std::clamp(r2, 0.0, 1.0) * kMostShade)
                               : 0;
        if (shade > 0) {
            out_ +=
                "<rect width=\"480\" height=\"150\" stroke=\"none\" fill=\"#56b4e9\" "
                "fill-opacity=\"0.";
            if (shade < 10) out_ += '0';
            appendInteger(out_, shade);
            out_ += "\"/>";
        }
        // Shade first, then the trend line, then the course: later SVG content paints on top, so
        // the values stay visible over the line.
        if (const auto line = trendSegment(quantity.trend, series.count, scale)) {
            out_ += "<path stroke=\"currentColor\" d=\"M";
            appendInteger(out_, line->x1);
            out_ += ' ';
            appendInteger(out_, line->y1);
            out_ += 'L';
            appendInteger(out_, line->x2);
            out_ += ' ';
            appendInteger(out_, line->y2);
            out_ += "\"/>";
        }
        SeriesPaths paths;
        appendSeriesPaths(paths, series, scale);
        if (!paths.lines.empty()) {
            out_ += "<path d=\"";
            out_ += paths.lines;
            out_ += "\"/>";
        }
        if (!paths.dots.empty()) {
            // A value without a neighbour to draw a line to (a single data file, one between
            // gaps) as a dot several times a line's width, in either chart's scale.
            out_ += "<path stroke-width=\"";
            appendInteger(out_, kDotWidth);
            out_ += "\" d=\"";
            out_ += paths.dots;
            out_ += "\"/>";
        }
        out_ += "</g>";
    }

    // A channel's chart of a quantity: the overview's group, and the extremes the table names.
    void chart(const PageRow& row, std::size_t q, const ReducedSeries& series) {
        const QuantitySummary& quantity = row.summary.quantities[q];
        const ChartScale scale(series.count, series.low, series.high, kChartWidth, kChartHeight);
        // The viewBox reaches 6 units past the drawing box on every side, so an extreme's triangle
        // at an edge is not clipped.
        out_ += "<svg viewBox=\"-6 -6 492 162\"><use href=\"#";
        appendChartId(row.row, q);
        out_ += "\"/>";
        extreme(row, quantity.maxAt, quantity.stats.maximum, "max", "maximum", scale);
        extreme(row, quantity.minAt, quantity.stats.minimum, "min", "minimum", scale);
        out_ += "</svg>";
    }

    // A triangle at an extreme the table names, pointing up for the maximum, down for the
    // minimum, with the file that holds it.
    void extreme(const PageRow& row, std::size_t at, float value, std::string_view kind,
                 std::string_view word, const ChartScale& scale) {
        // A missing record or a non-finite extreme draws no triangle; notes() says so in words
        // instead.
        if (at == kNoRecord || !std::isfinite(value)) return;
        const long x = roundToUnit(scale.x(static_cast<double>(at)));
        const long y = roundToUnit(scale.y(value));
        const bool up = kind == "max";
        const std::string_view file = fileAt(at, row.group, rows_.records());
        out_ += "<path class=\"";
        out_ += kind;
        out_ += "\" d=\"M";
        appendInteger(out_, x);
        out_ += ' ';
        // The apex sits 6 units from the value and the base 3 units on the other side, 10 units
        // wide. A maximum at (100, 40) draws from 100,34 to 105,43 and 95,43.
        appendInteger(out_, up ? y - 6 : y + 6);
        out_ += up ? "l5 9h-10z\"><title>" : "l5-9h-10z\"><title>";
        out_ += word;
        out_ += ' ';
        appendValue(out_, value);
        out_ += " in ";
        appendHtmlText(out_, file);
        out_ += "</title></path>";
    }

    // "4 files, latest run0521_0031.dat"
    void raisedIn(const PageRow& row, std::size_t flag) {
        const std::uint32_t raised = row.alarms[flag].raised;
        appendCount(out_, raised);
        // For a single file, that file is also the latest, so the word is left out, giving "1
        // file, run.dat".
        out_ += raised == 1 ? " file, " : " files, latest ";
        appendFile(out_, fileAt(row.summary.flags.lastRaisedAt[flag], row.group, rows_.records()));
    }

    void detail(const PageRow& row) {
        const std::size_t n = row.group.size();
        const StatsRecordList& records = rows_.records();
        out_ += "<article class=\"channel\" id=\"r";
        appendCount(out_, row.row);
        out_ += '"';
        appendRowAttributes(out_, rows_, row);
        out_ += ">\n<h3>Channel <span data-col=\"";
        // The data-col values name the table's columns by their place in summaryHeader's order, so
        // these places follow that order.
        out_ += column(3);
        out_ += "\">";
        appendCount(out_, static_cast<std::uint64_t>(rows_.channelOf(row.row)));
        out_ += "</span> · <span data-col=\"";
        out_ += column(4);
        out_ += "\">";
        appendHtmlText(out_, row.names.latest);
        out_ += "</span> <span class=\"muted\">at scan rate <span data-col=\"";
        out_ += column(2);
        out_ += "\">";
        appendValue(out_, rows_.index().scanRates[rows_.rateOf(row.row)]);
        out_ += "</span></span></h3>\n<p class=\"meta\"><span data-col=\"";
        out_ += column(1);
        out_ += "\">";
        appendCount(out_, n);
        out_ += n == 1 ? "</span> data file" : "</span> data files";
        if (n > 0) {
            out_ += n == 1 ? ": " : ", from ";
            appendFile(out_, records[row.group.front()].filename());
            if (n > 1) {
                out_ += " to ";
                appendFile(out_, records[row.group.back()].filename());
            }
        }
        out_ += '.';
        // When the file names are not written under each chart, the first and last files named
        // once above must stand for every chart's ends.
        if (n > 1 && !resolution_.filesUnderEachChart) {
            out_ += " Each chart runs over them in log order, the first on the left.";
        }
        if (!row.names.others.empty()) {
            out_ += " Also named, in earlier files: ";
            for (std::size_t i = 0; i < row.names.others.size(); ++i) {
                if (i > 0) out_ += ", ";
                out_ += "<q>";
                appendHtmlText(out_, row.names.others[i]);
                out_ += "</q>";
            }
            if (row.names.moreOthers) out_ += " and more";
            out_ += '.';
        }
        out_ += "</p>\n";
        // A row with no files shows no charts, since detailChart and its axis labels read the
        // first and last file of the group.
        if (n == 0) {
            out_ +=
                "<p class=\"muted\">No data file has this channel at this scan rate: the "
                "table gives 0 for every statistic.</p>\n";
        } else {
            // A row without alarms says so above its charts, so that they keep their rows.
            if (row.filesWithAlarm == 0) {
                out_ += "<p class=\"muted alarms\">No alarm flag at 1 in these data files.</p>\n";
            }
            out_ += "<div class=\"charts\">\n";
            alarmChart(row);
            for (std::size_t q = 0; q < kQuantityBlocks.size(); ++q) detailChart(row, q);
            out_ += "</div>\n";
        }
        numbers(row);
        out_ += "</article>\n";
    }

    void alarmChart(const PageRow& row) {
        if (row.filesWithAlarm == 0) return;
        // Lane charts are 12 units high and map a file's place to x across the same width as the
        // quantity charts.
        const ChartScale scale(row.group.size(), 0.0f, 1.0f, kChartWidth, 12);
        out_ += "<figure class=\"alarms\"><figcaption>Alarms over the data files</figcaption>\n";
        for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
            const AlarmTrack& track = row.alarms[f];
            if (track.raised == 0) continue;
            out_ += "<div class=\"lane\">";
            appendBadge(out_, f);
            // The viewBox adds 2 units on each side, so a mark at the first or last file is not
            // cut in half.
            out_ += "<svg viewBox=\"-2 0 ";
            appendInteger(out_, kChartWidth + 4);
            out_ += " 12\" preserveAspectRatio=\"none\"><path class=\"f";
            appendCount(out_, f);
            out_ += "\" d=\"";
            for (const std::uint32_t at : track.marks) {
                out_ += 'M';
                appendInteger(out_, roundToUnit(scale.x(at)));
                out_ += " 0v12";
            }
            out_ += "\"/></svg><span class=\"count\">";
            raisedIn(row, f);
            out_ += "</span></div>\n";
        }
        out_ += "</figure>\n";
    }

    void detailChart(const PageRow& row, std::size_t q) {
        const ReducedSeries& series = row.detail[q];
        const QuantitySummary& quantity = row.summary.quantities[q];
        const StatsRecordList& records = rows_.records();
        out_ += "<figure id=\"r";
        appendCount(out_, row.row);
        out_ += "-q";
        appendCount(out_, q);
        out_ += "\"><figcaption>";
        out_ += kQuantityLabels[q];
        out_ += "<span>r² ";
        appendValue(out_, quantity.trend.correlation);
        out_ += "</span></figcaption>\n<div class=\"plot";
        // The value range: the greatest value at the top, the least at the bottom.
        if (!series.anyFinite()) {
            out_ += " one\"><span>no finite value</span>";
        } else if (series.low == series.high) {
            out_ += " one\"><span>";
            appendValue(out_, series.low);
            out_ += "</span>";
        } else {
            out_ += "\"><span>";
            appendValue(out_, series.high);
            out_ += "</span><span>";
            appendValue(out_, series.low);
            out_ += "</span>";
        }
        chart(row, q, series);
        out_ += "</div>\n";
        if (resolution_.filesUnderEachChart) {
            out_ += "<div class=\"xaxis";
            // The group is not empty here, since detailChart runs only for rows with files.
            const std::string_view first = records[row.group.front()].filename();
            const std::string_view last = records[row.group.back()].filename();
            if (series.count == 1) {
                out_ += " one\">";
                xLabel(first);
            } else {
                out_ += "\">";
                xLabel(first);
                xLabel(last);
            }
            out_ += "</div>\n";
        }
        notes(row, q);
        out_ += "</figure>\n";
    }

    void xLabel(std::string_view file) {
        out_ += "<span>";
        appendHtmlText(out_, file);
        out_ += "</span>";
    }

    // What the chart cannot show, said beneath it.
    void notes(const PageRow& row, std::size_t q) {
        const ReducedSeries& series = row.detail[q];
        const QuantitySummary& quantity = row.summary.quantities[q];
        std::string note;
        if (series.notFinite > 0) {
            // A gap is a non-finite value. Such an extreme cannot be placed on the chart, so it is
            // named in the note instead.
            note += std::to_string(series.notFinite);
            note += series.notFinite == 1 ? " value is not finite and leaves a gap"
                                          : " values are not finite and leave gaps";
            const auto offChart = [&](std::size_t at, float value, const char* word) {
                if (at == kNoRecord || std::isfinite(value)) return;
                note += "; the ";
                note += word;
                note += ", ";
                appendValue(note, value);
                note += ", is off the chart";
            };
            offChart(quantity.maxAt, quantity.stats.maximum, "maximum");
            offChart(quantity.minAt, quantity.stats.minimum, "minimum");
            note += '.';
        }
        // A single file takes precedence: the no-trend note appears only with two or more values.
        if (series.count == 1) {
            note += note.empty() ? "" : " ";
            note += "One data file: the table's statistics of fewer than two values are 0.";
        } else if (!std::isfinite(quantity.trend.yIntercept) ||
                   !std::isfinite(quantity.trend.beta)) {
            note += note.empty() ? "" : " ";
            note += "No trend line: the fit is not finite.";
        }
        if (note.empty()) return;
        out_ += "<p class=\"note\">";
        out_ += note;  // generated text and the table's numbers only
        out_ += "</p>\n";
    }

    void numbers(const PageRow& row) {
        const StatsRecordList& records = rows_.records();
        out_ += "<div class=\"scroll\"><table class=\"numbers\"><thead><tr><th>Quantity</th>";
        for (const std::string_view label : kStatLabels) {
            out_ += "<th>";
            out_ += label;
            out_ += "</th>";
        }
        // No line break between the rows either: it would be the last cell's text.
        out_ += "</tr></thead><tbody>";
        for (std::size_t q = 0; q < kQuantityBlocks.size(); ++q) {
            const QuantitySummary& quantity = row.summary.quantities[q];
            // The row's cells are the block's columns in table order, from "meanof" and the
            // plural stem on: naming each cell would double the page's numbers.
            // Cells and rows end where the next begins, as HTML allows: a page of many rows
            // is a tenth smaller without their end tags.
            out_ += "<tr data-q=\"";
            // The script finds a quantity's row by its position among the data-q rows, not by this
            // value.
            out_ += kQuantityBlocks[q].plural;
            out_ += "\"><th>";
            out_ += kQuantityLabels[q];
            // Each cell opens with a td and is left unclosed, as the comment above allows.
            const auto number = [&](double value) {
                out_ += "<td>";
                appendValue(out_, value);
            };
            const auto file = [&](std::size_t at) {
                out_ += "<td>";
                appendHtmlText(out_, fileAt(at, row.group, records));
            };
            number(quantity.stats.mean);
            number(quantity.stats.maximum);
            file(quantity.maxAt);
            number(quantity.stats.minimum);
            file(quantity.minAt);
            number(quantity.stats.variance);
            number(quantity.stats.skew);
            number(quantity.stats.kurtosis);
            number(quantity.trend.yIntercept);
            number(quantity.trend.beta);
            number(quantity.trend.correlation);
        }
        out_ +=
            "</tbody></table></div>\n<div class=\"scroll\"><table class=\"flags\"><thead><tr>"
            "<th>Sum of flags</th>";
        for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
            out_ += "<th>Latest ";
            out_ += kFlagLabels[f];
            out_ += "</th>";
        }
        out_ += "</tr></thead><tbody><tr><td class=\"num\" data-col=\"";
        // The sum and each flag's latest file are marked with the table's flag columns, counted
        // from flagColumnsPlace.
        out_ += column(flagColumns_);
        out_ += "\">";
        appendCount(out_, row.summary.flags.sum);
        out_ += "</td>";
        for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
            out_ += "<td class=\"file\" data-col=\"";
            out_ += column(flagColumns_ + 1 + f);
            out_ += "\">";
            appendHtmlText(out_, fileAt(row.summary.flags.lastRaisedAt[f], row.group, records));
            out_ += "</td>";
        }
        out_ += "</tr></tbody></table></div>\n";
    }

  private:
    const std::string& column(std::size_t place) const { return tableColumnNames()[place]; }

    const SummaryRows& rows_;
    std::string& out_;
    const Resolution resolution_;
    const std::size_t flagColumns_;
};

class PageWriter {
  public:
    // rateShown_ marks each scan rate that has at least one shown row; the header links and the
    // rate filter offer only those rates.
    PageWriter(const PageFacts& facts, const SummaryRows& rows, const std::vector<PageRow>& shown,
               const Sink& sink)
        : facts_(facts),
          rows_(rows),
          shown_(shown),
          sink_(sink),
          rateShown_(rows.index().scanRates.size(), false) {
        for (const PageRow& row : shown_) rateShown_[rows_.rateOf(row.row)] = true;
    }

    void write() {
        // The parts are written in document order; the sink receives the rest in the final flush.
        head();
        header();
        controls();
        out_ += "<main>\n";
        needsALook();
        overview();
        details();
        out_ += "</main>\n<footer>Made by ";
        appendHtmlText(out_, facts_.tool);
        out_ +=
            " from the same reading of the log and the same statistics as statsstatslog.csv, its "
            "numbers written as the table writes them. Every chart runs over a row's data files in "
            "log order; long courses keep each stretch's least and greatest "
            "value.</footer>\n<script>";
        out_ += pageScript();
        out_ += "</script>\n</body>\n</html>\n";
        flush();
    }

  private:
    // Hands what is written so far to the sink, once there is enough of it.
    void flushSometimes() {
        // 1 << 20 is 1,048,576 bytes. Flushing between rows keeps the buffer near that size,
        // however large the page.
        if (out_.size() >= (std::size_t{1} << 20)) flush();
    }
    void flush() {
        sink_(out_);
        out_.clear();
    }

    const std::string& column(std::size_t place) const { return tableColumnNames()[place]; }

    void head() {
        out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        // Nothing but the page's own style and script, recognised by their hashes: no request
        // leaves the page, and no text of the log can run as script.
        out_ +=
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src ";
        // Each hash is taken over exactly the bytes placed between the style or script tags below,
        // so nothing else may go inside those elements or the browser will refuse them.
        out_ += cspHashSource(pageStyle());
        out_ += "; script-src ";
        out_ += cspHashSource(pageScript());
        out_ += "; base-uri 'none'; form-action 'none'\">\n";
        out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
        out_ += "<meta name=\"color-scheme\" content=\"light dark\">\n";
        out_ += "<meta name=\"generator\"";
        appendAttribute(out_, "content", facts_.tool);
        out_ += ">\n<title>";
        appendHtmlText(out_, facts_.logPath);
        out_ += " · statsstats-view</title>\n<style>";
        out_ += pageStyle();
        out_ += "</style>\n</head>\n<body>\n";
    }

    void header() {
        const ScanRateIndex& index = rows_.index();
        out_ += "<header class=\"top\">\n<h1><span class=\"tool\">statsstats-view</span>";
        out_ += "<span class=\"path\" data-col=\"";
        out_ += column(0);
        out_ += "\">";
        appendHtmlText(out_, facts_.logPath);
        out_ += "</span></h1>\n<dl class=\"facts\">\n<div><dt>Made</dt><dd><time datetime=\"";
        out_ += machineUtc(facts_.madeAt);
        out_ += "\">";
        out_ += readableUtc(facts_.madeAt);
        out_ += "</time></dd></div>\n<div><dt>By</dt><dd>";
        appendHtmlText(out_, facts_.tool);
        out_ += "</dd></div>\n<div><dt>Data lines</dt><dd>";
        appendGrouped(out_, facts_.dataLines);
        out_ += "</dd></div>\n<div><dt>Data files</dt><dd>";
        appendGrouped(out_, facts_.dataFiles);
        out_ += "</dd></div>\n<div><dt>Scan rates</dt><dd>";
        // At most kRatesListed rates are named, then "and N more". An index without rates shows
        // "none".
        for (std::size_t k = 0; k < std::min(index.scanRates.size(), kRatesListed); ++k) {
            if (k > 0) out_ += " · ";
            appendValue(out_, index.scanRates[k]);
        }
        if (index.scanRates.size() > kRatesListed) {
            out_ += " and ";
            appendGrouped(out_, index.scanRates.size() - kRatesListed);
            out_ += " more";
        }
        if (index.scanRates.empty()) out_ += "none";
        out_ += "</dd></div>\n<div><dt>Channels</dt><dd>";
        appendGrouped(out_, rows_.size());
        out_ += rows_.size() == 1 ? " row" : " rows";
        out_ += " of the table</dd></div>\n<div><dt>Warnings</dt><dd>";
        // "none" appears only when both counts are zero, and a semicolon separates the two
        // warnings when both are present.
        if (facts_.shortLines == 0 && facts_.inNoRow == 0) out_ += "none";
        if (facts_.shortLines > 0) {
            appendGrouped(out_, facts_.shortLines);
            out_ += facts_.shortLines == 1 ? " short line" : " short lines";
            out_ += " skipped (fewer than 196 columns)";
        }
        if (facts_.inNoRow > 0) {
            if (facts_.shortLines > 0) out_ += "; ";
            appendGrouped(out_, facts_.inNoRow);
            out_ += facts_.inNoRow == 1 ? " record" : " records";
            out_ += " in no row (channel number negative or not below the channel count)";
        }
        out_ += "</dd></div>\n</dl>\n";
        // A table larger than the rows shown gets a note that names both counts.
        if (shown_.size() < rows_.size()) {
            out_ += "<p class=\"cut\">The table has ";
            appendGrouped(out_, rows_.size());
            out_ += " rows, more than one page can show: this page shows the first ";
            appendGrouped(out_, shown_.size());
            out_ += ". statsstatslog.csv holds them all.</p>\n";
        }
        // The first scan rates, as many as the facts list; the overview holds them all.
        out_ += "<nav class=\"toc\"><a href=\"#look\">Needs a look</a>";
        std::size_t linked = 0;
        std::size_t unlinked = 0;
        // Links go to the first kRatesListed rates that have shown rows, and one more link to the
        // overview counts the rest.
        for (std::size_t k = 0; k < index.scanRates.size(); ++k) {
            if (!rateShown(k)) continue;
            if (linked == kRatesListed) {
                ++unlinked;
                continue;
            }
            ++linked;
            out_ += "<a href=\"#rate-";
            appendCount(out_, k);
            out_ += "\">Scan rate ";
            appendValue(out_, index.scanRates[k]);
            out_ += "</a>";
        }
        if (unlinked > 0) {
            out_ += "<a href=\"#overview\">";
            appendGrouped(out_, unlinked);
            out_ += unlinked == 1 ? " more scan rate" : " more scan rates";
            out_ += "</a>";
        }
        out_ += "<a href=\"#channels\">Channels in detail</a></nav>\n</header>\n";
    }

    bool rateShown(std::size_t rate) const { return rateShown_[rate]; }

    void controls() {
        out_ +=
            "<form class=\"controls\" role=\"search\" aria-label=\"Filter and sort\">\n"
            "<label>Channel <input type=\"search\" id=\"q\" placeholder=\"number or name\" "
            "autocomplete=\"off\"></label>\n<label>Scan rate <select id=\"rate\"><option "
            "value=\"\">all</option>";
        const ScanRateIndex& index = rows_.index();
        for (std::size_t k = 0; k < index.scanRates.size(); ++k) {
            if (!rateShown(k)) continue;
            out_ += "<option value=\"";
            appendCount(out_, k);
            out_ += "\">";
            appendValue(out_, index.scanRates[k]);
            out_ += "</option>";
        }
        out_ +=
            "</select></label>\n<label><input type=\"checkbox\" id=\"alarms\"> alarms "
            "only</label>\n<span id=\"shown\"></span>\n</form>\n";
    }

    // A line of a list of Needs a look, up to the channel: its scan rate, its number and name.
    void lookLineStart(const PageRow& row) {
        out_ += "<tr";
        appendRowAttributes(out_, rows_, row);
        out_ += "><td>";
        appendValue(out_, rows_.index().scanRates[rows_.rateOf(row.row)]);
        out_ += "</td><td>";
        appendChannelLink(out_, rows_, row);
        out_ += "</td>";
    }

    // A list's table, its first lines open and the rest folded away under a line that says how
    // many there are: the overview stays in reach whatever the list's length.
    template <class Line>
    void foldedTable(std::string_view head, std::size_t count, std::string_view more, Line line) {
        constexpr std::size_t kOpen = 8;
        const auto table = [&](std::size_t from, std::size_t to) {
            out_ += "<div class=\"scroll\"><table class=\"look\"><thead><tr>";
            out_ += head;
            out_ += "</tr></thead>\n<tbody>\n";
            for (std::size_t i = from; i < to; ++i) {
                line(i);
                flushSometimes();
            }
            out_ += "</tbody></table></div>\n";
        };
        table(0, std::min(count, kOpen));
        if (count <= kOpen) return;
        out_ += "<details><summary>";
        appendGrouped(out_, count - kOpen);
        out_ += ' ';
        out_ += more;
        out_ += "</summary>\n";
        table(kOpen, count);
        out_ += "</details>\n";
    }

    void needsALook() {
        out_ += "<section id=\"look\">\n<h2>Needs a look</h2>\n<h3>Alarms</h3>\n";
        // The result holds positions in shown_, not table rows.
        const std::vector<std::size_t> alarmed = alarmedRows(shown_);
        if (alarmed.empty()) {
            out_ += "<p class=\"muted\">No alarm flag is at 1 in any data file.</p>\n";
        } else {
            out_ +=
                "<p class=\"rule\">The channels with an alarm flag at 1 in any data file, those "
                "with the most such files first; for each flag, the files that raised it and the "
                "latest of them.</p>\n";
            foldedTable(
                "<th>Scan rate</th><th>Channel</th><th class=\"num\">Files with an alarm</th>"
                "<th>Flags</th>",
                std::min(alarmed.size(), kAlarmsListed), "more channels with alarms",
                [&](std::size_t i) {
                    const PageRow& row = shown_[alarmed[i]];
                    lookLineStart(row);
                    out_ += "<td class=\"num\">";
                    appendCount(out_, row.filesWithAlarm);
                    out_ += " of ";
                    appendCount(out_, row.group.size());
                    out_ += "</td><td><ul>";
                    for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
                        if (row.alarms[f].raised == 0) continue;
                        out_ += "<li>";
                        appendBadge(out_, f);
                        out_ += ' ';
                        // A temporary RowText that writes into this page's buffer, used only for
                        // raisedIn, which reads no resolution.
                        RowText(rows_, out_).raisedIn(row, f);
                        out_ += "</li>";
                    }
                    out_ += "</ul></td></tr>\n";
                });
            if (alarmed.size() > kAlarmsListed) {
                out_ += "<p class=\"note\">And ";
                appendGrouped(out_, alarmed.size() - kAlarmsListed);
                out_ +=
                    " more channels with alarms: the overview shows them, with alarms only, "
                    "sorted by alarms.</p>\n";
            }
        }
        trends();
        out_ += "</section>\n";
    }

    void trends() {
        out_ +=
            "<h3>Strongest trends</h3>\n<p class=\"rule\">A quantity that follows a straight "
            "line over the data files: r² at least 0.5 over at least 10 data files, and the "
            "fitted line moving from the first file to the last by at least one standard "
            "deviation of the values (σ). The largest move first.</p>\n";
        const std::vector<Trend> trends = strongTrends(shown_);
        if (trends.empty()) {
            out_ += "<p class=\"muted\">No quantity of any channel meets the rule.</p>\n";
            return;
        }
        const std::size_t listed = std::min(trends.size(), kTrendsListed);
        foldedTable(
            "<th>Scan rate</th><th>Channel</th><th>Quantity</th><th class=\"num\">r²</th><th "
            "class=\"num\">Moved by</th><th>Fitted line, first file → last</th>",
            listed, "more trends", [&](std::size_t i) {
                const Trend& trend = trends[i];
                const PageRow& row = shown_[trend.pageRow];
                const QuantitySummary& quantity = row.summary.quantities[trend.quantity];
                lookLineStart(row);
                out_ += "<td><a href=\"#r";
                appendCount(out_, row.row);
                out_ += "-q";
                appendCount(out_, trend.quantity);
                out_ += "\">";
                out_ += kQuantityLabels[trend.quantity];
                out_ += "</a></td><td class=\"num\">";
                appendValue(out_, quantity.trend.correlation);
                out_ += "</td><td class=\"num\">";
                // Fixed notation with one decimal: a move of 1.333 is written 1.3.
                char moved[32];
                const auto end = std::to_chars(moved, moved + sizeof moved, trend.movedBy,
                                               std::chars_format::fixed, 1)
                                     .ptr;
                out_.append(moved, end);
                out_ += " σ</td><td>";
                appendValue(out_, quantity.trend.yIntercept);
                out_ += " → ";
                // The fitted value at the last file is the intercept plus the slope times (n - 1):
                // 5 + 0.2 × 10 = 7.
                appendValue(out_,
                            quantity.trend.yIntercept +
                                quantity.trend.beta * static_cast<double>(row.group.size() - 1));
                out_ += "</td></tr>\n";
            });
        if (trends.size() > kTrendsListed) {
            out_ += "<p class=\"note\">And ";
            appendGrouped(out_, trends.size() - kTrendsListed);
            out_ += " more meet the rule: sort the overview by a quantity to find them.</p>\n";
        }
    }

    void overview() {
        out_ +=
            "<section id=\"overview\">\n<h2>Overview</h2>\n<p class=\"rule\">Each small chart is a "
            "quantity over the channel's data files in log order, with its least-squares line; the "
            "deeper its background, the larger r², the closer the values follow that line. "
            "A column's title sorts the rows: a chart's column by r². Alarms: the files with "
            "each flag at 1, ";
        for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
            out_ += f == 0 ? "" : ", ";
            out_ += "<span class=\"badge f";
            appendCount(out_, f);
            out_ += "\">";
            out_ += kFlagMarks[f];
            out_ += "</span> ";
            out_ += kFlagLabels[f];
        }
        out_ += ".</p>\n";
        const ScanRateIndex& index = rows_.index();
        std::size_t next = 0;
        // Walks the scan rates and shown_ together, so shown_ must hold each rate's rows together,
        // in rate order. The loop stops once every shown row is written.
        for (std::size_t k = 0; k < index.scanRates.size() && next < shown_.size(); ++k) {
            const std::size_t end = [&] {
                std::size_t e = next;
                while (e < shown_.size() && rows_.rateOf(shown_[e].row) == k) ++e;
                return e;
            }();
            // A rate without shown rows gets no section.
            if (end == next) continue;
            out_ += "<section class=\"rate\" id=\"rate-";
            appendCount(out_, k);
            out_ += "\">\n<h3>Scan rate ";
            appendValue(out_, index.scanRates[k]);
            out_ += " <span class=\"muted\">· ";
            appendGrouped(out_, end - next);
            out_ += end - next == 1 ? " channel" : " channels";
            out_ += "</span></h3>\n<div class=\"scroll\">";
            // In parts of a few dozen lines, each a table of the same columns, the first with
            // their titles: a browser lays out only the parts near the screen.
            for (const std::size_t start = next; next < end;) {
                out_ += "<div class=\"part\"><table class=\"overview\">";
                if (next == start) overviewHead();
                out_ += "<tbody>\n";
                for (const std::size_t partEnd = std::min(end, next + kOverviewPart);
                     next < partEnd; ++next) {
                    out_ += shown_[next].overviewText;
                    flushSometimes();
                }
                out_ += "</tbody></table></div>\n";
            }
            out_ += "</div>\n</section>\n";
        }
        out_ += "</section>\n";
    }

    void overviewHead() {
        out_ +=
            "<thead><tr><th class=\"num\" data-sort=\"channel\">#</th><th data-sort=\"name\">"
            "Channel</th><th class=\"num\" data-sort=\"files\">Files</th><th "
            "data-sort=\"alarms\">Alarms</th>";
        for (std::size_t q = 0; q < kQuantityBlocks.size(); ++q) {
            out_ += "<th data-sort=\"q";
            appendCount(out_, q);
            out_ += "\">";
            out_ += kQuantityLabels[q];
            out_ += "</th>";
        }
        out_ += "</tr></thead>\n";
    }

    void details() {
        out_ += "<section id=\"channels\">\n<h2>Channels in detail</h2>\n";
        for (const PageRow& row : shown_) {
            // Rows arrive here already rendered by renderPageRow.
            out_ += row.detailText;
            flushSometimes();
        }
        out_ += "</section>\n";
    }

    const PageFacts& facts_;
    const SummaryRows& rows_;
    const std::vector<PageRow>& shown_;
    const Sink& sink_;
    std::vector<bool> rateShown_;
    std::string out_;
};

}  // namespace

std::string readableUtc(std::int64_t seconds) {
    return utc(seconds, false);
}

std::string machineUtc(std::int64_t seconds) {
    return utc(seconds, true);
}

// Clearing first makes a second call replace the row's texts rather than add to them.
void renderPageRow(const SummaryRows& rows, const Resolution& resolution, PageRow& row) {
    row.overviewText.clear();
    row.detailText.clear();
    RowText(rows, row.overviewText, resolution).overviewLine(row);
    RowText(rows, row.detailText, resolution).detail(row);
    // What the text holds now, no longer needed.
    row.detail = {};
}

void writePage(const PageFacts& facts, const SummaryRows& rows, const std::vector<PageRow>& shown,
               const std::function<void(std::string_view)>& sink) {
    // A PageWriter holds references to facts, rows, shown and sink, so all of them must outlive
    // this call.
    PageWriter(facts, rows, shown, sink).write();
}

}  // namespace statsstats::view
