// The summary table built the slow, obvious way: every row and every block rescans all records
// in log order, exactly as the table is defined, and its statistics are taken in four passes
// that share no code with the tool's; only the order of the blocks is the tool's own. Only for
// comparison with the grouped builder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "statslog/stats_record_list.hpp"
#include "summary/real_format.hpp"
#include "summary/table_layout.hpp"
#include "summary/table_text.hpp"
#include "support/naive_stats.hpp"

namespace statsstats::testing {

inline std::string rescanSummaryRows(const std::string& logPath, const StatsRecordList& records) {
    std::vector<float> rates;
    std::vector<std::int32_t> counts;
    for (std::size_t i = 0; i < records.size(); ++i) {
        bool seen = false;
        for (const float rate : rates) seen = seen || rate == records[i].scanrate;
        if (!seen) {
            rates.push_back(records[i].scanrate);
            counts.push_back(records[i].channelcount);
        }
    }
    std::string out;
    const auto real = [&](double v) {
        appendReal(out, v);
        out += ',';
    };
    const auto text = [&](std::string_view t) {
        appendTableText(out, t);
        out += ',';
    };
    for (std::size_t k = 0; k < rates.size(); ++k) {
        for (std::int32_t c = 0; c < counts[k]; ++c) {
            const auto matches = [&](const StatsRecord& r) {
                return r.scanrate == rates[k] && r.channel == c;
            };
            std::size_t files = 0;
            std::string name;
            for (std::size_t i = 0; i < records.size(); ++i) {
                if (!matches(records[i])) continue;
                ++files;
                name = records[i].channelname();
            }
            text(logPath);
            out += std::to_string(files) + ",";
            real(rates[k]);
            out += std::to_string(c) + ",";
            text(name);
            for (const TableBlock& block : kTableBlocks) {
                if (block.isFlags()) {
                    std::uint32_t sum = 0;
                    for (std::size_t i = 0; i < records.size(); ++i) {
                        for (const AlarmFlag& flag : kAlarmFlags) {
                            if (matches(records[i]))
                                sum += static_cast<std::uint32_t>(records[i].*flag.field);
                        }
                    }
                    out += std::to_string(sum) + ",";
                    for (const AlarmFlag& flag : kAlarmFlags) {
                        std::string file = "none";
                        for (std::size_t i = records.size(); i-- > 0;) {
                            if (matches(records[i]) && records[i].*flag.field == 1) {
                                file = records[i].filename();
                                break;
                            }
                        }
                        text(file);
                    }
                    continue;
                }
                std::vector<float> values;
                for (std::size_t i = 0; i < records.size(); ++i) {
                    if (matches(records[i])) values.push_back(records[i].*block.field);
                }
                const NaiveStats s = naiveStats(values);
                const auto extremeFile = [&](float x) {
                    std::string file = "none";
                    for (std::size_t i = 0; i < records.size(); ++i) {
                        if (matches(records[i]) && records[i].*block.field == x) {
                            file = records[i].filename();
                        }
                    }
                    text(file);
                };
                real(s.mean);
                real(s.maximum);
                extremeFile(s.maximum);
                real(s.minimum);
                extremeFile(s.minimum);
                real(s.variance);
                real(s.skew);
                real(s.kurtosis);
                real(s.yIntercept);
                real(s.beta);
                real(s.correlation);
            }
            out.back() = '\n';
        }
    }
    return out;
}

}  // namespace statsstats::testing
