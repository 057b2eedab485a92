// The page's model and text, checked without a browser: what the rows hold, the rules of "Needs
// a look", and properties of the text that no log can change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "grouping/scan_rate_index.hpp"
#include "support/log_builder.hpp"
#include "support/utf8.hpp"
#include "view/page_model.hpp"
#include "view/page_writer.hpp"
#include "view/sha256.hpp"

namespace statsstats::view {
namespace {

using testing::dataLine;
using testing::Fields;

// A log's records, indexed, grouped and built into the rows a page shows.
struct Built {
    // Records are appended, indexed by scan rate and grouped into rows. At most kMaxRowsShown rows
    // are then built, all at the resolution chosen for that count, each one rendered in place at
    // the back of shown. A single RowValues serves every row.
    explicit Built(const std::vector<std::string>& lines, std::string_view path = "log.csv") {
        for (const std::string& line : lines) testing::appendRecord(records, line);
        index = buildScanRateIndex(records, testing::kAnyHashKey);
        rows.emplace(path, records, index);
        const std::size_t count = std::min(rows->size(), kMaxRowsShown);
        resolution = resolutionFor(count);
        RowValues values;
        for (std::size_t r = 0; r < count; ++r) {
            shown.push_back(buildPageRow(*rows, r, resolution, values));
            renderPageRow(*rows, resolution, shown.back());
        }
    }

    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;

    // Fixed facts keep the page text the same from run to run; writePage hands over pieces, and
    // the callback joins them.
    std::string page(std::string_view path = "log.csv") const {
        PageFacts facts;
        facts.logPath = path;
        facts.madeAt = 1797122133;
        facts.tool = "statsstats-view 9.9";
        facts.dataLines = records.size();
        std::string text;
        writePage(facts, *rows, shown, [&](std::string_view piece) { text += piece; });
        return text;
    }

    StatsRecordList records;
    ScanRateIndex index;
    std::optional<SummaryRows> rows;
    Resolution resolution;
    std::vector<PageRow> shown;
};

// Adds channelcount 2, the given channel and one scan rate, so every log made with it has two rows
// even when only one channel has records.
Fields with(Fields fields, const std::string& channel = "0") {
    fields.push_back({"channelcount", "2"});
    fields.push_back({"channel", channel});
    fields.push_back({"scanrate", "51200"});
    return fields;
}

// Up to 64 rows keep 240 buckets, after which there are fewer, down to 8 at 2,000 rows.
TEST(PageModel, FewerBucketsWhereThereAreMoreRows) {
    const struct {
        std::size_t rows;
        std::size_t buckets;
    } cases[] = {{0, 240}, {1, 240}, {64, 240}, {128, 120}, {1000, 15}, {2000, 8}};
    for (const auto& c : cases) EXPECT_EQ(resolutionFor(c.rows).buckets, c.buckets) << c.rows;
}

// The latest name and the others it had, newest first, each once; alarms counted where a flag
// is exactly 1, as the table names a flag's latest file.
TEST(PageModel, TakesNamesAndAlarmsFromTheRowsRecords) {
    std::vector<std::string> lines;
    const struct {
        const char* name;
        const char* red;
        const char* yellow;
    } files[] = {
        {"A", "1", "0"}, {"B", "2", "0"}, {"A", "0", "1"}, {"C", "1", "1"}, {"C", "-1", "0"}};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        lines.push_back(dataLine(with({{"filename", "f" + std::to_string(i)},
                                       {"channelname", files[i].name},
                                       {"redlineflag", files[i].red},
                                       {"yellowlineflag", files[i].yellow}})));
    }
    // Red flags 1, 2, 0, 1, -1 are exactly 1 only in files 0 and 3, and yellow is 1 in files 2 and
    // 3, so three files have an alarm. Names newest first are C, C, A, B, A, leaving A then B as
    // others after the latest C.
    const Built built(lines);
    const PageRow& row = built.shown[0];
    EXPECT_EQ(row.names.latest, "C");
    EXPECT_EQ(row.names.others, (std::vector<std::string_view>{"A", "B"}));
    EXPECT_FALSE(row.names.moreOthers);
    EXPECT_EQ(row.alarms[3].raised, 2u);  // red line
    EXPECT_EQ(row.alarms[3].marks, (std::vector<std::uint32_t>{0, 3}));
    EXPECT_EQ(row.alarms[2].raised, 2u);  // yellow line
    EXPECT_EQ(row.filesWithAlarm, 3u);
    EXPECT_EQ(row.alarms[0].raised, 0u);
    // The second row has no records: no name, no alarm.
    EXPECT_EQ(built.shown[1].names.latest, "");
    EXPECT_EQ(built.shown[1].filesWithAlarm, 0u);

    std::vector<std::string> renamed;
    // Twelve names give more others than ChannelNames::kOthersShown, so the list keeps the newest
    // ones and sets moreOthers.
    for (int i = 0; i < 12; ++i) {
        renamed.push_back(dataLine(with({{"channelname", "name" + std::to_string(i)}})));
    }
    const Built renamedBuilt(renamed);
    const PageRow& many = renamedBuilt.shown[0];
    EXPECT_EQ(many.names.latest, "name11");
    EXPECT_EQ(many.names.others.size(), ChannelNames::kOthersShown);
    EXPECT_EQ(many.names.others.front(), "name10");
    EXPECT_TRUE(many.names.moreOthers);
}

// One record per file f0, f1, ..., each with one mean, all on the given channel.
std::vector<std::string> rowOfMeans(const std::vector<double>& means, const std::string& channel) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < means.size(); ++i) {
        lines.push_back(dataLine(with(
            {{"filename", "f" + std::to_string(i)}, {"mean", std::to_string(means[i])}}, channel)));
    }
    return lines;
}

// Rises 3 per file, with the noise added on even files and subtracted on odd ones, so noise 0
// gives an exact line.
std::vector<double> line(std::size_t n, double noise) {
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) {
        values.push_back(3.0 * static_cast<double>(i) + (i % 2 == 0 ? noise : -noise));
    }
    return values;
}

// A trend is listed for r² of 0.5 or more over 10 files or more, moving by a standard deviation
// at least; the largest move (in standard deviations) first.
TEST(PageModel, ListsTheStrongTrendsByOneRule) {
    const struct {
        const char* what;
        std::vector<double> means;
        bool listed;
    } cases[] = {
        {"a straight line over 10 files", line(10, 0.0), true},
        {"a straight line over 9 files", line(9, 0.0), false},
        {"a line under noise, r² about 0.6", line(10, 6.0), true},
        {"noise about a flat line", {0, 10, 0, 10, 0, 10, 0, 10, 0, 10}, false},
        {"equal values", std::vector<double>(12, 4.0), false},
        {"an infinite value", {0, 1, 2, 3, 4, 5, 6, 7, 8, 1e39}, false},
    };
    // Only row 0 carries means. 1e39 lies past the largest float, which the case names infinite.
    for (const auto& c : cases) {
        const Built built(rowOfMeans(c.means, "0"));
        const std::vector<Trend> trends = strongTrends(built.shown);
        EXPECT_EQ(trends.size(), c.listed ? 1u : 0u) << c.what;
        if (!trends.empty()) {
            EXPECT_EQ(trends[0].quantity, 0u) << c.what;
        }
    }

    // Both rows rise 3 per file over 20 files. The noise widens channel 0's standard deviation, so
    // the clean channel 1 moves by more of them and comes first.
    std::vector<std::string> lines = rowOfMeans(line(20, 6.0), "0");
    const std::vector<std::string> clean = rowOfMeans(line(20, 0.0), "1");
    lines.insert(lines.end(), clean.begin(), clean.end());
    const Built built(lines);
    const std::vector<Trend> both = strongTrends(built.shown);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].pageRow, 1u) << "the clean line moves further in standard deviations";
    EXPECT_GT(both[0].movedBy, both[1].movedBy);
}

TEST(PageModel, PutsTheRowsWithMostAlarmsFirst) {
    std::vector<std::string> lines;
    // Channels 0, 1 and 2 raise 1, 0 and 3 red flags over three files each. Row 2 leads and row 0
    // follows, while row 1, with none, is left out.
    for (const auto& [channel, alarmed] : {std::pair{"0", 1}, {"1", 0}, {"2", 3}}) {
        for (int i = 0; i < 3; ++i) {
            lines.push_back(dataLine({{"channelcount", "3"},
                                      {"channel", channel},
                                      {"redlineflag", i < alarmed ? "1" : "0"}}));
        }
    }
    const Built built(lines);
    EXPECT_EQ(alarmedRows(built.shown), (std::vector<std::size_t>{2, 0}));
}

// The page holds the style and the script its policy allows, byte for byte.
TEST(PageText, AllowsExactlyItsOwnStyleAndScript) {
    const std::string page = Built(rowOfMeans(line(12, 1.0), "0")).page();
    // Finds open, fails if it is missing or comes twice, and returns the text up to the next
    // close.
    const auto between = [&](const std::string& open, const std::string& close) {
        const std::size_t start = page.find(open);
        EXPECT_NE(start, std::string::npos) << open;
        const std::size_t from = start + open.size();
        EXPECT_EQ(page.find(open, from), std::string::npos) << "one " << open;
        return page.substr(from, page.find(close, from) - from);
    };
    const std::string policy =
        between("<meta http-equiv=\"Content-Security-Policy\" content=\"", "\">");
    // Any change to the style or script bytes changes their hashes and breaks this match.
    EXPECT_EQ(policy, "default-src 'none'; style-src " +
                          cspHashSource(between("<style>", "</style>")) + "; script-src " +
                          cspHashSource(between("<script>", "</script>")) +
                          "; base-uri 'none'; form-action 'none'");
    // Carriage returns from the log reach the page only as &#13;.
    EXPECT_EQ(page.find('\r'), std::string::npos);
}

// Names and a path made to break out of elements and attributes give a page with the same
// markup, character for character where markup is made, as harmless names of the same shape;
// bytes that are not UTF-8 leave the page UTF-8.
TEST(PageText, NoTextOfTheLogMakesMarkup) {
    // Twelve files named file plus an index, with the channel name swapped for other at file 3,
    // means cycling 0..4 and a red flag on every fourth file, so both logs give pages of the same
    // shape.
    const auto log = [](const std::string& file, const std::string& channel,
                        const std::string& other) {
        std::vector<std::string> lines;
        for (int i = 0; i < 12; ++i) {
            lines.push_back(dataLine(with({{"filename", file + std::to_string(i)},
                                           {"channelname", i == 3 ? other : channel},
                                           {"mean", std::to_string(i % 5)},
                                           {"redlineflag", i % 4 == 0 ? "1" : "0"}})));
        }
        return lines;
    };
    // Escaping turns each < > " ' of the log or path into an entity, so equal counts show every
    // one left was made by the writer.
    const std::string hostile = Built(log("<img src=x onerror=alert(1)>\"'&\r\xff",
                                          "<script>alert(1)</script>", "</title><b x=\"1\">"),
                                      "<b>\"log\"</b>&'.csv")
                                    .page("<b>\"log\"</b>&'.csv");
    const std::string harmless = Built(log("run", "Strain", "Strain 2"), "log.csv").page("log.csv");
    for (const char markup : {'<', '>', '"', '\''}) {
        EXPECT_EQ(std::count(hostile.begin(), hostile.end(), markup),
                  std::count(harmless.begin(), harmless.end(), markup))
            << markup;
    }
    EXPECT_NE(hostile.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_TRUE(testing::isUtf8(hostile));
    // The raw \r then \xff in the file name come out as &#13; then U+FFFD.
    EXPECT_NE(hostile.find("&#13;\xEF\xBF\xBD"), std::string::npos);
}

// A chart keeps no more points than it shows: a row of 100,000 files makes the page no larger
// than a row of 2,000.
TEST(PageText, GrowsWithTheRowsNotTheFiles) {
    // A fixed seed makes both sizes repeatable; names repeat every 10,000 files.
    const auto sizeWith = [](std::size_t files) {
        std::mt19937 random(7);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < files; ++i) {
            lines.push_back(dataLine(with({{"filename", "run" + std::to_string(i % 10000)},
                                           {"mean", std::to_string(random() % 1000)},
                                           {"max", std::to_string(random() % 1000)}})));
        }
        return Built(lines).page().size();
    };
    const std::size_t some = sizeWith(2000);
    const std::size_t many = sizeWith(100000);
    // The 100,000-file page must stay within 5% above the 2,000-file one.
    EXPECT_LT(many, some + some / 20) << some << " bytes for 2,000 files";
}

// A table of more rows than a page can show is cut, and says so.
TEST(PageText, ShowsAtMostSoManyRows) {
    // A channel count five past the limit makes that many rows, with records only on channels 0
    // and 3. The expected message puts kMaxRowsShown at 2,000.
    const std::string count = std::to_string(kMaxRowsShown + 5);
    const Built built({dataLine({{"channelcount", count}, {"channel", "0"}}),
                       dataLine({{"channelcount", count}, {"channel", "3"}})});
    EXPECT_EQ(built.shown.size(), kMaxRowsShown);
    const std::string page = built.page();
    std::size_t articles = 0;
    // Each "<article" start counts one shown row.
    for (std::size_t at = page.find("<article"); at != std::string::npos;
         at = page.find("<article", at + 1)) {
        ++articles;
    }
    EXPECT_EQ(articles, kMaxRowsShown);
    EXPECT_NE(page.find("The table has 2,005 rows, more than one page can show: this page shows "
                        "the first 2,000."),
              std::string::npos);
}

// A log of many scan rates names and links to the first in the header, not a screenful of them.
TEST(PageText, LinksToTheFirstScanRates) {
    std::vector<std::string> lines;
    // Scan rates 1 to 25, two files each.
    for (int rate = 1; rate <= 25; ++rate) {
        for (int file = 0; file < 2; ++file) {
            lines.push_back(dataLine({{"channelcount", "1"}, {"scanrate", std::to_string(rate)}}));
        }
    }
    const std::string page = Built(lines).page();
    const std::size_t navStart = page.find("<nav");
    const std::string nav = page.substr(navStart, page.find("</nav>") - navStart);
    std::size_t links = 0;
    for (std::size_t at = nav.find("href=\"#rate-"); at != std::string::npos;
         at = nav.find("href=\"#rate-", at + 1)) {
        ++links;
    }
    // The header stops after 20 rate links and adds one link to the overview naming the 5 left.
    // The overview anchor rate-24 shows that it covers them all.
    EXPECT_EQ(links, 20u);
    EXPECT_NE(nav.find(">Scan rate 20</a><a href=\"#overview\">5 more scan rates</a>"),
              std::string::npos)
        << nav;
    EXPECT_NE(page.find("id=\"rate-24\""), std::string::npos) << "the overview has them all";
}

TEST(PageText, GivesTheTimeInUtc) {
    const struct {
        std::int64_t seconds;
        const char* readable;
        const char* machine;
    } cases[] = {
        {0, "1970-01-01 00:00 UTC", "1970-01-01T00:00:00Z"},
        {1709208000, "2024-02-29 12:00 UTC", "2024-02-29T12:00:00Z"},
        {1797122133, "2026-12-13 00:35 UTC", "2026-12-13T00:35:33Z"},
        {4102444799, "2099-12-31 23:59 UTC", "2099-12-31T23:59:59Z"},
        {-1, "1969-12-31 23:59 UTC", "1969-12-31T23:59:59Z"},
    };
    // One second before the epoch must fall in the previous minute and day, not round toward zero;
    // a leap day checks the calendar.
    for (const auto& c : cases) {
        EXPECT_EQ(readableUtc(c.seconds), c.readable) << c.seconds;
        EXPECT_EQ(machineUtc(c.seconds), c.machine) << c.seconds;
    }
}

}  // namespace
}  // namespace statsstats::view
