// The page in a real browser: headless Chromium loads the pages statsstats-view writes for the
// example log and for a hostile one, with and without its script, and the DOM it ends with is
// compared with the table statsstats writes for the same log. Skipped, saying why, where
// Chromium (Debian's package chromium) is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/html_dom.hpp"
#include "support/log_builder.hpp"
#include "support/temp_run.hpp"

namespace statsstats {
namespace {

using testing::dataLine;
using testing::HtmlElement;
using testing::readFile;
using testing::shellQuote;

using Table = std::vector<std::vector<std::string>>;

// The table as a CSV reader reads it: quoted fields unquoted, inner quotes undoubled.
Table parseCsv(const std::string& text) {
    Table rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    rows.pop_back();
    return rows;
}

// A number as the table writes it, not-a-number for what is not finite (1.#IND and its kin).
double tableNumber(const std::string& text) {
    if (text.find('#') != std::string::npos) return std::nan("");
    return std::strtod(text.c_str(), nullptr);
}

const HtmlElement* only(const std::vector<const HtmlElement*>& found, const std::string& what) {
    EXPECT_EQ(found.size(), 1u) << what;
    return found.empty() ? nullptr : found[0];
}

struct Loaded {
    std::unique_ptr<HtmlElement> dom;
    std::vector<std::string> console;  // the page's console messages
};

class Browser : public testing::TempRun {
  protected:
    void SetUp() override {
        TempRun::SetUp();
        if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "Chromium is not installed (Debian package chromium): the page is not "
                            "tested in a browser";
        }
    }

    // statsstats and statsstats-view on `log` in the temporary directory: the table, the page.
    Table tableAndPage(const std::string& log) {
        const auto tool = run({log});
        EXPECT_EQ(tool.status, 0) << log << ": " << tool.err;
        RunOptions options;
        options.binary = STATSSTATS_VIEW_BINARY;
        const auto view = run({log}, options);
        EXPECT_EQ(view.status, 0) << log << ": " << view.err;
        return parseCsv(readFile(dir_ / "statsstatslog.csv"));
    }

    // The page's DOM once loaded and its script run, with what it said on the console. Without
    // `script`, a copy of the page whose script differs by a comment, which the page's policy,
    // allowing its own script by its hash alone, refuses to run. (Chromium's switch that turns
    // scripts off leaves --dump-dom nothing to print.)
    Loaded load(const std::string& fragment = "", bool script = true) {
        std::string page = "statsstatslog.html";
        if (!script) {
            std::string text = readFile(dir_ / page);
            const std::size_t at = text.rfind("<script>");
            EXPECT_NE(at, std::string::npos);
            text.insert(at + 8, "/* changed */");
            page = "changed.html";
            testing::writeFile(dir_ / page, text);
        }
        return loadFile(page, fragment);
    }

    // What `script` finds on the page once it is loaded and laid out in a window `width` pixels
    // wide, left as the root element's data-probe attribute. It runs in a copy of the page whose
    // policy, which allows the page's own script alone, is taken out.
    std::string probe(const std::string& script, int width = 1400) {
        std::string text = readFile(dir_ / "statsstatslog.html");
        const std::size_t policy = text.find("<meta http-equiv=\"Content-Security-Policy\"");
        EXPECT_NE(policy, std::string::npos);
        text.erase(policy, text.find('>', policy) + 1 - policy);
        text.insert(text.rfind("</body>"),
                    "<script>addEventListener('load', function () {\n"
                    "var found = [];\n" +
                        script +
                        "\ndocument.documentElement.setAttribute('data-probe', "
                        "found.join(' | ') || 'nothing');\n});</script>");
        testing::writeFile(dir_ / "probed.html", text);
        const Loaded loaded =
            loadFile("probed.html", "", "--window-size=" + std::to_string(width) + ",1000");
        EXPECT_EQ(loaded.console, std::vector<std::string>());
        const HtmlElement* html = only(loaded.dom->all("html"), "html");
        return html == nullptr ? "no page"
                               : html->attributeOr("data-probe", "the probe did not run");
    }

  private:
    Loaded loadFile(const std::string& page, const std::string& fragment,
                    const std::string& flags = "") {
        const std::filesystem::path dom = dir_.parent_path() / (dir_.filename().string() + ".dom");
        const std::filesystem::path log = dir_.parent_path() / (dir_.filename().string() + ".log");
        const std::string command =
            "timeout 300 chromium --headless --no-sandbox --disable-gpu --no-first-run "
            "--disable-background-networking --disable-component-update --disable-sync "
            "--enable-logging=stderr --v=0 " +
            flags + " --user-data-dir=" + shellQuote((dir_ / "profile").string()) + " --dump-dom " +
            shellQuote("file://" + (dir_ / page).string() + fragment) + " >" +
            shellQuote(dom.string()) + " 2>" + shellQuote(log.string());
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        Loaded loaded;
        loaded.dom = testing::parseHtml(readFile(dom));
        std::istringstream lines(readFile(log));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(":CONSOLE") != std::string::npos) loaded.console.push_back(line);
        }
        std::filesystem::remove(dom);
        std::filesystem::remove(log);
        return loaded;
    }
};

std::size_t columnOf(const Table& table, const std::string& name) {
    const auto& header = table[0];
    const auto it = std::find(header.begin(), header.end(), name);
    EXPECT_NE(it, header.end()) << name;
    return static_cast<std::size_t>(it - header.begin());
}

// A quantity's chart in a channel's details.
bool isChart(const HtmlElement& e) {
    return e.name == "figure" && e.attribute("id") != nullptr;
}

// Every number and name of every row, as the table writes it (`shown`: as a browser shows a
// text of the log), in the element that names its column; each chart's extremes marked and
// named by the table's files.
void expectTheTable(const HtmlElement& dom, const Table& table,
                    const std::function<std::string(const std::string&)>& shown) {
    const auto columnsShown = dom.all([](const HtmlElement& e) { return e.attribute("data-col"); });
    const HtmlElement* path = only(
        dom.all([](const HtmlElement& e) { return e.attributeOr("data-col") == "intputfile"; }),
        "the log's path");
    if (path != nullptr) {
        EXPECT_EQ(path->text(), shown(table[1][0]));
    }

    const auto articles = dom.all([](const HtmlElement& e) { return e.name == "article"; });
    ASSERT_EQ(articles.size(), table.size() - 1);
    for (const HtmlElement* article : articles) {
        const std::size_t r = std::stoul(article->attributeOr("data-row"));
        const std::vector<std::string>& row = table.at(r + 1);
        std::size_t checked = 0;
        for (const HtmlElement* cell :
             article->all([](const HtmlElement& e) { return e.attribute("data-col"); })) {
            const std::size_t column = columnOf(table, *cell->attribute("data-col"));
            EXPECT_EQ(cell->text(), shown(row[column])) << "row " << r << " " << table[0][column];
            ++checked;
        }
        const auto blocks = article->all(
            [](const HtmlElement& e) { return e.name == "tr" && e.attribute("data-q"); });
        const auto charts = article->all(isChart);
        for (std::size_t q = 0; q < blocks.size(); ++q) {
            const std::size_t base = columnOf(table, "meanof" + *blocks[q]->attribute("data-q"));
            const auto cells = blocks[q]->all("td");
            ASSERT_EQ(cells.size(), 11u);
            for (std::size_t k = 0; k < cells.size(); ++k) {
                EXPECT_EQ(cells[k]->text(), shown(row[base + k]))
                    << "row " << r << " " << table[0][base + k];
                ++checked;
            }
            if (charts.empty()) continue;  // a row without records draws none
            ASSERT_EQ(charts.size(), blocks.size());
            for (const auto& [kind, word, offset] :
                 {std::tuple{"max", "maximum ", 1}, std::tuple{"min", "minimum ", 3}}) {
                const auto marks = charts[q]->all(
                    [&](const HtmlElement& e) { return e.name == "path" && e.hasClass(kind); });
                const std::string value = row[base + offset];
                const std::string file = row[base + offset + 1];
                if (file == "none" || !std::isfinite(tableNumber(value))) {
                    EXPECT_TRUE(marks.empty()) << "row " << r << " block " << q << " " << kind;
                    continue;
                }
                ASSERT_EQ(marks.size(), 1u) << "row " << r << " block " << q << " " << kind;
                EXPECT_EQ(marks[0]->text(), word + value + " in " + shown(file))
                    << "row " << r << " block " << q;
            }
        }
        EXPECT_EQ(checked, table[0].size() - 1) << "row " << r << ": every column but the path";
    }
    EXPECT_EQ(columnsShown.size(), 1 + (table.size() - 1) * (5 + 8 - 1))
        << "the path once, and per row its leading and flag columns";
}

bool anyAlarm(const Table& table, const std::vector<std::string>& row) {
    for (std::size_t c = 0; c < table[0].size(); ++c) {
        if (table[0][c].starts_with("last") && row[c] != "none") return true;
    }
    return false;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(Browser, TheExampleLogsPageHoldsTheTable) {
    std::filesystem::copy_file(STATSSTATS_SOURCE_DIR "/examples/statslog.csv",
                               dir_ / "statslog.csv");
    const Table table = tableAndPage("statslog.csv");
    const auto same = [](const std::string& text) { return text; };

    const Loaded scripted = load();
    EXPECT_EQ(scripted.console, std::vector<std::string>()) << "no message, no policy violation";
    const HtmlElement* html = only(scripted.dom->all("html"), "html");
    ASSERT_NE(html, nullptr);
    EXPECT_TRUE(html->hasClass("js")) << "the script ran";
    // Markup as written, not as a parser mends it: no attribute made of a stray character.
    for (const HtmlElement* e : scripted.dom->all([](const HtmlElement&) { return true; })) {
        for (const auto& [name, value] : e->attributes) {
            EXPECT_TRUE(!name.empty() &&
                        std::all_of(name.begin(), name.end(),
                                    [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; }))
                << e->name << " has an attribute '" << name << "'";
        }
    }
    expectTheTable(*scripted.dom, table, same);

    const auto overview = scripted.dom->all(
        [](const HtmlElement& e) { return e.name == "tr" && e.attribute("data-files"); });
    ASSERT_EQ(overview.size(), table.size() - 1);
    for (const HtmlElement* line : overview) {
        const auto& row = table[std::stoul(line->attributeOr("data-row")) + 1];
        EXPECT_EQ(line->attributeOr("data-files"), row[columnOf(table, "numfiles")]);
        EXPECT_EQ(line->all("a")[0]->text(), row[columnOf(table, "channelname")]);
    }

    // "Needs a look" lists the rows with an alarm, each flag with the table's latest file.
    const auto alarmed = scripted.dom->all([](const HtmlElement& e) {
        return e.name == "tr" && e.attribute("data-row") && !e.attribute("data-files") &&
               !e.all("ul").empty();
    });
    std::size_t rowsWithAlarms = 0;
    for (std::size_t r = 1; r < table.size(); ++r) rowsWithAlarms += anyAlarm(table, table[r]);
    EXPECT_EQ(alarmed.size(), rowsWithAlarms);
    EXPECT_GT(rowsWithAlarms, 0u);
    for (const HtmlElement* line : alarmed) {
        const auto& row = table[std::stoul(line->attributeOr("data-row")) + 1];
        for (const HtmlElement* flag : line->all("li")) {
            const std::string text = flag->text();
            bool named = false;
            for (std::size_t c = 0; c < table[0].size(); ++c) {
                if (table[0][c].starts_with("last") && row[c] != "none" &&
                    text.ends_with(" " + row[c])) {
                    named = true;
                }
            }
            EXPECT_TRUE(named) << text;
        }
    }

    // Without its script the page holds every number all the same. A script other than its own
    // does not run.
    const Loaded plain = load("", false);
    ASSERT_EQ(plain.console.size(), 1u);
    EXPECT_NE(plain.console[0].find("violates the following Content Security Policy directive"),
              std::string::npos)
        << plain.console[0];
    EXPECT_FALSE(only(plain.dom->all("html"), "html")->hasClass("js"));
    expectTheTable(*plain.dom, table, same);
}

// The state in the address sorts and filters: channels whose name holds "strain", at the second
// scan rate, with an alarm, ordered by the r² of their means, largest first.
TEST_F(Browser, SortsAndFiltersByTheAddress) {
    std::filesystem::copy_file(STATSSTATS_SOURCE_DIR "/examples/statslog.csv",
                               dir_ / "statslog.csv");
    const Table table = tableAndPage("statslog.csv");
    const Loaded loaded = load("#q=STRAIN&rate=1&alarms=1&sort=-q0");
    EXPECT_EQ(loaded.console, std::vector<std::string>());

    const std::size_t rateColumn = columnOf(table, "scanrate");
    const std::size_t r2Column = columnOf(table, "lrcorrelationofmeans");
    std::vector<std::string> rates;
    std::size_t wanted = 0;
    const auto matches = [&](const std::vector<std::string>& row) {
        const auto rate = std::find(rates.begin(), rates.end(), row[rateColumn]) - rates.begin();
        return rate == 1 &&
               lowered(row[columnOf(table, "channelname")]).find("strain") != std::string::npos &&
               anyAlarm(table, row);
    };
    for (std::size_t r = 1; r < table.size(); ++r) {
        if (std::find(rates.begin(), rates.end(), table[r][rateColumn]) == rates.end()) {
            rates.push_back(table[r][rateColumn]);
        }
        wanted += matches(table[r]);
    }
    ASSERT_GT(wanted, 0u) << "the example log has such channels";

    const auto bodies = loaded.dom->all([](const HtmlElement& e) {
        return e.name == "tbody" && !e.all([](const HtmlElement& t) {
                                          return t.name == "tr" && t.attribute("data-files");
                                      }).empty();
    });
    ASSERT_EQ(bodies.size(), 2u);
    std::size_t visible = 0;
    for (const HtmlElement* body : bodies) {
        std::vector<std::size_t> order;
        for (const HtmlElement* line : body->elementChildren()) {
            const std::size_t r = std::stoul(line->attributeOr("data-row"));
            order.push_back(r);
            const bool hidden = line->attribute("hidden") != nullptr;
            EXPECT_EQ(!hidden, matches(table[r + 1])) << "row " << r;
            visible += hidden ? 0 : 1;
        }
        std::vector<std::size_t> expected = order;
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            const double ra = tableNumber(table[a + 1][r2Column]);
            const double rb = tableNumber(table[b + 1][r2Column]);
            if (std::isnan(ra) != std::isnan(rb)) return std::isnan(rb);
            if (!std::isnan(ra) && ra != rb) return ra > rb;
            return a < b;
        });
        EXPECT_EQ(order, expected);
    }
    EXPECT_EQ(visible, wanted);
    for (const HtmlElement* article : loaded.dom->all("article")) {
        const std::size_t r = std::stoul(article->attributeOr("data-row"));
        EXPECT_EQ(article->attribute("hidden") == nullptr, matches(table[r + 1])) << "row " << r;
    }
    const HtmlElement* shown =
        only(loaded.dom->all([](const HtmlElement& e) { return e.attributeOr("id") == "shown"; }),
             "the count");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(),
              std::to_string(wanted) + " of " + std::to_string(table.size() - 1) + " rows");
}

// The example log's page in a window 1,400 pixels wide: nothing scrolls sideways, the
// overview's charts included, and each channel's twelve charts fill the rows of its grid from
// the first cell, whether or not an alarm lane comes before them.
TEST_F(Browser, TheExampleLogsPageFitsItsWindow) {
    std::filesystem::copy_file(STATSSTATS_SOURCE_DIR "/examples/statslog.csv",
                               dir_ / "statslog.csv");
    tableAndPage("statslog.csv");
    EXPECT_EQ(probe(R"js(
if (document.documentElement.scrollWidth > innerWidth)
  found.push('the page is ' + document.documentElement.scrollWidth + ' pixels wide');
document.querySelectorAll('.scroll').forEach(function (box) {
  if (box.scrollWidth > box.clientWidth)
    found.push('a ' + box.firstElementChild.className + ' table scrolls sideways');
});
var alone = 0;
document.querySelectorAll('article.channel').forEach(function (channel) {
  var grid = channel.querySelector('.charts');
  var first = grid && grid.querySelector('figure:not(.alarms)');
  if (!first) return;
  if (!channel.querySelector('figure.alarms')) alone++;
  if (Math.abs(first.getBoundingClientRect().left - grid.getBoundingClientRect().left) > 1)
    found.push('the first chart of ' + channel.id + ' is not in the grid\'s first column');
});
if (alone === 0) found.push('no channel without alarms to look at');
)js"),
              "nothing");
}

// A scan rate of many channels shows its overview in parts that a browser lays out apart: their
// columns line up with the titles of the first, and sorting and filtering take the scan rate's
// lines as one list, each part keeping as many lines as it had.
TEST_F(Browser, SortsAndFiltersAcrossTheOverviewsParts) {
    constexpr std::size_t kChannels = 120;
    std::string log = testing::headerLine();
    for (std::size_t file = 0; file < 3; ++file) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            log += dataLine({{"filename", "run" + std::to_string(file) + ".dat"},
                             {"channelname", "ch" + std::to_string(channel)},
                             {"channelcount", std::to_string(kChannels)},
                             {"scanrate", "100"},
                             {"channel", std::to_string(channel)},
                             {"mean", std::to_string(file * channel)},
                             {"redlineflag", channel % 7 == 0 && file == 1 ? "1" : "0"}});
        }
    }
    testing::writeFile(dir_ / "log.csv", log);
    tableAndPage("log.csv");

    EXPECT_EQ(probe(R"js(
var heads = document.querySelectorAll('table.overview thead th');
var parts = document.querySelectorAll('.part');
if (parts.length < 3) found.push(parts.length + ' parts');
parts.forEach(function (part, p) {
  var cells = part.querySelector('tbody tr').cells;
  for (var i = 0; i < heads.length; i++) {
    var a = heads[i].getBoundingClientRect(), b = cells[i].getBoundingClientRect();
    if (Math.abs(a.left - b.left) > 1 || Math.abs(a.width - b.width) > 1)
      found.push('part ' + p + ' column ' + i + ' at ' + b.left + ' + ' + b.width + ', its title at ' +
                 a.left + ' + ' + a.width);
  }
});
)js"),
              "nothing");

    // Parts of 50, 50 and 20 lines: 0 to 49, 50 to 99 and 100 to 119 in table order, 119 to 70,
    // 69 to 20 and 19 to 0 sorted by channel, largest first.
    const struct {
        std::string fragment;
        std::function<bool(std::size_t)> shown;
        bool descending;
        std::vector<bool> partHidden;
    } cases[] = {
        {"#sort=-channel&alarms=1",
         [](std::size_t c) { return c % 7 == 0; },
         true,
         {false, false, false}},
        // None of 50 to 99 holds "ch1": that part is put away.
        {"#q=ch1",
         [](std::size_t c) { return c == 1 || (c >= 10 && c < 20) || c >= 100; },
         false,
         {false, true, false}},
        // None of 119 to 70 holds "ch3", but the first part keeps the columns' titles.
        {"#q=ch3&sort=-channel",
         [](std::size_t c) { return c == 3 || (c >= 30 && c < 40); },
         true,
         {false, false, false}},
    };
    for (const auto& c : cases) {
        const Loaded loaded = load(c.fragment);
        EXPECT_EQ(loaded.console, std::vector<std::string>()) << c.fragment;
        std::vector<std::size_t> order;
        std::vector<std::size_t> linesInPart;
        std::vector<bool> partHidden;
        for (const HtmlElement* part : loaded.dom->all(
                 [](const HtmlElement& e) { return e.name == "div" && e.hasClass("part"); })) {
            const auto lines = part->all(
                [](const HtmlElement& e) { return e.name == "tr" && e.attribute("data-row"); });
            linesInPart.push_back(lines.size());
            partHidden.push_back(part->attribute("hidden") != nullptr);
            for (const HtmlElement* line : lines) {
                const std::size_t channel = std::stoul(line->attributeOr("data-channel"));
                order.push_back(channel);
                EXPECT_EQ(line->attribute("hidden") == nullptr, c.shown(channel))
                    << c.fragment << " channel " << channel;
            }
        }
        std::vector<std::size_t> expected(kChannels);
        for (std::size_t i = 0; i < kChannels; ++i)
            expected[i] = c.descending ? kChannels - 1 - i : i;
        EXPECT_EQ(order, expected) << c.fragment;
        EXPECT_EQ(linesInPart, (std::vector<std::size_t>{50, 50, 20})) << c.fragment;
        EXPECT_EQ(partHidden, c.partHidden) << c.fragment;
    }
}

// Names that would take over the page's layout stay in their place: bidirectional controls that
// a name leaves open reorder nothing after it, and a name thousands of characters long neither
// widens the page nor pushes a line's charts out of view.
TEST_F(Browser, NamesStayInTheirPlace) {
    const std::string rlo = "\xE2\x80\xAE";  // U+202E, right-to-left override
    const std::string fsi = "\xE2\x81\xA8";  // U+2068, first strong isolate
    const std::vector<std::string> channels = {"rtl" + rlo + " after", fsi + "iso",
                                               std::string(3000, 'N')};
    std::string log = testing::headerLine();
    for (std::size_t file = 0; file < 12; ++file) {
        const std::string name = file == 0    ? rlo + "first.dat"
                                 : file == 11 ? std::string(300, 'F') + ".dat"
                                              : "run" + std::to_string(file) + ".dat";
        for (std::size_t channel = 0; channel < channels.size(); ++channel) {
            log += dataLine({{"filename", name},
                             {"channelname", file == 0 ? "old" + rlo : channels[channel]},
                             {"channelcount", "3"},
                             {"scanrate", "100"},
                             {"channel", std::to_string(channel)},
                             {"mean", std::to_string(file % 4)},
                             {"redlineflag", file % 6 == 0 ? "1" : "0"}});
        }
    }
    testing::writeFile(dir_ / "log.csv", log);
    tableAndPage("log.csv");
    EXPECT_EQ(probe(R"js(
// What follows a name on its line is laid out after it.
document.querySelectorAll('.path, h3 span, .file, q, a').forEach(function (name) {
  var next = name.nextSibling;
  while (next && next.nodeType === Node.TEXT_NODE && !next.data.trim()) next = next.nextSibling;
  if (!next) return;
  var range = document.createRange();
  range.selectNode(next);
  var lines = name.getClientRects();
  var after = range.getClientRects()[0], own = lines[lines.length - 1];
  if (!after || !own) return;
  if (after.top < own.bottom - 1 && after.bottom > own.top + 1 && after.left < own.right - 1)
    found.push('"' + next.textContent + '" before "' + name.textContent.slice(0, 20) + '"');
});
if (document.documentElement.scrollWidth > innerWidth)
  found.push('the page is ' + document.documentElement.scrollWidth + ' pixels wide');
document.querySelectorAll('h3').forEach(function (heading) {
  if (heading.scrollWidth > heading.clientWidth) found.push('a heading cut: ' + heading.textContent.slice(0, 20));
});
document.querySelectorAll('table.overview tbody tr').forEach(function (line) {
  var box = line.closest('.scroll').getBoundingClientRect();
  if (line.querySelector('svg').getBoundingClientRect().left >= box.right)
    found.push('the charts of row ' + line.getAttribute('data-row') + ' out of view');
});
)js"),
              "nothing");
}

// Names made to break out of the page are shown as the characters they are, the bytes that are
// not UTF-8 as U+FFFD; the page has the very elements and attributes of a harmless log's.
TEST_F(Browser, HostileNamesAreShownAsText) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Each name as written into the log, and as a browser must show it.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"<script>alert(1)</script>", "<script>alert(1)</script>"},
        {"x\" onmouseover=\"alert(2)", "x\" onmouseover=\"alert(2)"},
        {"a&amp;b & 'c'", "a&amp;b & 'c'"},
        {"</title><img src=x onerror=alert(3)>", "</title><img src=x onerror=alert(3)>"},
        {"cr\rlf", "cr\rlf"},
        {"bad\xff\xfe.dat", "bad" + fffd + fffd + ".dat"},
        {"cut\xe6\x97", "cut" + fffd},
        {std::string("nul\0x", 5), "nul" + fffd + "x"},
        {"Messdaten-\xc3\x9c/\xe6\x97\xa5\xe6\x9c\xac",
         "Messdaten-\xc3\x9c/\xe6\x97\xa5\xe6\x9c\xac"},
    };
    const std::string path = "<b onclick=\"x\">'log'&amp;,\xff.csv";
    const std::string pathShown = "<b onclick=\"x\">'log'&amp;," + fffd + ".csv";
    // Files and channels named after the list, twelve files of two channels at two rates.
    const auto log = [&](const std::function<std::string(std::size_t)>& name) {
        std::string text = testing::headerLine();
        for (std::size_t file = 0; file < 12; ++file) {
            for (const char* rate : {"100", "200"}) {
                for (std::size_t channel = 0; channel < 2; ++channel) {
                    text += dataLine({{"filename", name(file % names.size())},
                                      {"channelname", name((file + channel) % names.size())},
                                      {"channelcount", "2"},
                                      {"scanrate", rate},
                                      {"channel", std::to_string(channel)},
                                      {"mean", std::to_string(file * channel)},
                                      {"redlineflag", file % 5 == channel ? "1" : "0"}});
                }
            }
        }
        return text;
    };
    std::map<std::string, std::string> shownAs = {{path, pathShown}};
    for (const auto& [raw, seen] : names) shownAs[raw] = seen;
    const auto shown = [&](const std::string& text) {
        const auto it = shownAs.find(text);
        return it == shownAs.end() ? text : it->second;
    };

    testing::writeFile(dir_ / "harmless.csv",
                       log([](std::size_t i) { return "name" + std::to_string(i); }));
    tableAndPage("harmless.csv");
    const Loaded harmless = load();
    testing::writeFile(dir_ / path, log([&](std::size_t i) { return names[i].first; }));
    const Table table = tableAndPage(path);
    const Loaded hostile = load();

    EXPECT_EQ(hostile.console, std::vector<std::string>()) << "nothing ran but the page's script";
    EXPECT_TRUE(only(hostile.dom->all("html"), "html")->hasClass("js"));
    expectTheTable(*hostile.dom, table, shown);
    const auto shape = [](const HtmlElement& dom) {
        std::map<std::string, std::size_t> count;
        for (const HtmlElement* e : dom.all([](const HtmlElement&) { return true; })) {
            ++count["<" + e->name];
            for (const auto& attribute : e->attributes) ++count[e->name + " " + attribute.first];
        }
        return count;
    };
    EXPECT_EQ(shape(*hostile.dom), shape(*harmless.dom));
    const auto titles = hostile.dom->all("title");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles[0]->text(), pathShown + " · statsstats-view");
}

}  // namespace
}  // namespace statsstats
