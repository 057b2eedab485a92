// A small reader of the HTML a browser serialises (chromium --dump-dom): elements with their
// attributes and text, entities decoded. Enough for the pages the tests load, not for any HTML.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace statsstats::testing {

struct HtmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Text and elements in document order: a child is either.
    struct Child {
        std::string text;
        std::unique_ptr<HtmlElement> element;
    };
    std::vector<Child> children;

    const std::string* attribute(std::string_view wanted) const {
        for (const auto& [key, value] : attributes) {
            if (key == wanted) return &value;
        }
        return nullptr;
    }
    std::string attributeOr(std::string_view wanted, std::string otherwise = "") const {
        const std::string* value = attribute(wanted);
        return value != nullptr ? *value : otherwise;
    }
    bool hasClass(std::string_view wanted) const {
        const std::string classes = " " + attributeOr("class") + " ";
        return classes.find(" " + std::string(wanted) + " ") != std::string::npos;
    }
    // All the text within, in document order.
    std::string text() const {
        std::string all;
        for (const Child& child : children)
            all += child.element ? child.element->text() : child.text;
        return all;
    }
    // The elements within (this one included) that `match`, in document order.
    std::vector<const HtmlElement*> all(
        const std::function<bool(const HtmlElement&)>& match) const {
        std::vector<const HtmlElement*> found;
        collect(match, found);
        return found;
    }
    std::vector<const HtmlElement*> all(std::string_view elementName) const {
        return all([&](const HtmlElement& e) { return e.name == elementName; });
    }
    std::vector<const HtmlElement*> elementChildren() const {
        std::vector<const HtmlElement*> found;
        for (const Child& child : children) {
            if (child.element) found.push_back(child.element.get());
        }
        return found;
    }

  private:
    void collect(const std::function<bool(const HtmlElement&)>& match,
                 std::vector<const HtmlElement*>& found) const {
        if (match(*this)) found.push_back(this);
        for (const Child& child : children) {
            if (child.element) child.element->collect(match, found);
        }
    }
};

namespace html_dom {

inline void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The entities a serialiser writes: &amp; &lt; &gt; &quot; &nbsp; and numeric ones.
inline std::string decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "nbsp") {
            appendUtf8(out, 0xA0);
        } else if (name.starts_with("#x") || name.starts_with("#X")) {
            appendUtf8(out, static_cast<std::uint32_t>(
                                std::stoul(std::string(name.substr(2)), nullptr, 16)));
        } else if (name.starts_with('#')) {
            appendUtf8(out, static_cast<std::uint32_t>(std::stoul(std::string(name.substr(1)))));
        } else {
            out += text[i];
            continue;
        }
        i = end;
    }
    return out;
}

inline bool isVoid(std::string_view name) {
    for (const char* v : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                          "meta", "source", "track", "wbr"}) {
        if (name == v) return true;
    }
    return false;
}

inline std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace html_dom

// Reads serialised HTML into a tree under a root element named "#document".
inline std::unique_ptr<HtmlElement> parseHtml(std::string_view html) {
    using namespace html_dom;
    auto root = std::make_unique<HtmlElement>();
    root->name = "#document";
    std::vector<HtmlElement*> open = {root.get()};
    std::size_t i = 0;
    const auto addText = [&](std::string_view raw, bool decoded) {
        if (raw.empty()) return;
        open.back()->children.push_back({decoded ? decode(raw) : std::string(raw), nullptr});
    };
    while (i < html.size()) {
        const std::size_t lt = html.find('<', i);
        addText(html.substr(i, lt - i), true);
        if (lt == std::string_view::npos) break;
        if (html.substr(lt, 4) == "<!--") {
            const std::size_t end = html.find("-->", lt);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        if (html.substr(lt, 2) == "<!") {
            i = html.find('>', lt) + 1;
            continue;
        }
        if (html.substr(lt, 2) == "</") {
            const std::size_t end = html.find('>', lt);
            const std::string name = lower(html.substr(lt + 2, end - lt - 2));
            // Close up to the matching element.
            for (std::size_t k = open.size(); k-- > 1;) {
                if (open[k]->name == name) {
                    open.resize(k);
                    break;
                }
            }
            i = end + 1;
            continue;
        }
        std::size_t at = lt + 1;
        const std::size_t nameEnd = html.find_first_of(" \t\n\r/>", at);
        auto element = std::make_unique<HtmlElement>();
        element->name = lower(html.substr(at, nameEnd - at));
        at = nameEnd;
        for (;;) {
            while (at < html.size() && (html[at] == ' ' || html[at] == '\n' || html[at] == '\t' ||
                                        html[at] == '\r' || html[at] == '/')) {
                ++at;
            }
            if (at >= html.size()) throw std::runtime_error("parseHtml: unclosed tag");
            if (html[at] == '>') break;
            const std::size_t keyEnd = html.find_first_of("= \t\n\r/>", at);
            std::string key = lower(html.substr(at, keyEnd - at));
            std::string value;
            at = keyEnd;
            if (html[at] == '=') {
                const char quote = html[at + 1];
                if (quote == '"' || quote == '\'') {
                    const std::size_t close = html.find(quote, at + 2);
                    value = decode(html.substr(at + 2, close - at - 2));
                    at = close + 1;
                } else {
                    const std::size_t close = html.find_first_of(" \t\n\r>", at + 1);
                    value = decode(html.substr(at + 1, close - at - 1));
                    at = close;
                }
            }
            element->attributes.emplace_back(std::move(key), std::move(value));
        }
        i = at + 1;
        HtmlElement* added = element.get();
        open.back()->children.push_back({"", std::move(element)});
        if (isVoid(added->name)) continue;
        if (added->name == "script" || added->name == "style") {
            const std::size_t close = html.find("</" + added->name, i);
            added->children.push_back({std::string(html.substr(i, close - i)), nullptr});
            i = html.find('>', close) + 1;
            continue;
        }
        open.push_back(added);
    }
    return root;
}

}  // namespace statsstats::testing
