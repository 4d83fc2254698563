/*
 * Builds a corpus of HTML pages from a single seeded std::mt19937 stream. DrawC supplies every
 * random choice, and the section builders append markup to one shared string. MakePage chooses
 * between a frameset and a normal page with a random mix of sections, and MakeLinkCorpus gives
 * each page its address. All draws come from the one DrawC in the order the calls make them, so
 * adding, removing or reordering any draw changes the bytes of that page and of every page after
 * it.
 */
#include "bench/link_corpus.h"

#include <array>
#include <random>
#include <string_view>

namespace {

// Word picks from these 24 with Below(24).
constexpr std::array<std::string_view, 24> kWords = {
    "gallery", "photo",    "summer", "river",  "archive", "family", "museum", "garden",
    "harbour", "mountain", "night",  "street", "autumn",  "travel", "bridge", "market",
    "station", "winter",   "forest", "coast",  "village", "castle", "island", "festival"};

// AddEntities appends one of these after each drawn word.
constexpr std::array<std::string_view, 8> kEntities = {"&amp;",  "&lt;",     "&gt;",    "&quot;",
                                                       "&nbsp;", "&eacute;", "&#8364;", "&#x263A;"};

// Hosts for absolute link targets and for base elements.
constexpr std::array<std::string_view, 5> kHosts = {"www.example.com", "pics.example.net",
                                                    "cdn.example.org", "static.example.com",
                                                    "media.example.info"};

// Draws the numbers of one page. std::mt19937 gives the same sequence everywhere; the
// ranges are cut by hand so that no library's distribution changes the bytes.
class DrawC {
public:
    // The same start value gives the same sequence of draws.
    explicit DrawC(uint32_t start) : engine_(start) {}

    // limit must be above zero. Below(6) yields 0 to 5.
    size_t Below(size_t limit) { return static_cast<size_t>(engine_() % limit); }
    // Both ends are inclusive, and high must not be below low. Between(8, 40) draws Below(33),
    // which gives 8 to 40.
    size_t Between(size_t low, size_t high) { return low + Below(high - low + 1); }
    std::string_view Word() { return kWords[Below(kWords.size())]; }

    // Words separated by single spaces, with none leading or trailing; a count of zero returns an
    // empty string.
    std::string Words(size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) {
                text += ' ';
            }
            text += Word();
        }
        return text;
    }

    // A link target: relative, root-relative, absolute, with a query or a fragment.
    std::string Target(std::string_view ending) {
        // The path is two drawn words, a number below 1000 and the given ending.
        std::string path = std::string(Word()) + "/" + std::string(Word()) + "-" +
                           std::to_string(Below(1000)) + std::string(ending);
        // Each of the six forms has one chance in six.
        switch (Below(6)) {
            case 0:
                return path;
            case 1:
                return "/" + path;
            case 2:
                return "../" + path;
            case 3:
                return "http://" + std::string(kHosts[Below(kHosts.size())]) + "/" + path;
            case 4:
                // The separator is written as an entity, as it would appear inside an HTML
                // attribute.
                return path + "?page=" + std::to_string(Below(50)) +
                       "&amp;sort=" + std::string(Word());
            default:
                return path + "#" + std::string(Word());
        }
    }

private:
    std::mt19937 engine_;
};

// A list of 8 to 40 items, each linking to a .html target.
void AddNavigation(DrawC& draw, std::string& html) {
    html += "<div class=\"nav\"><ul>\n";
    for (size_t i = 0, n = draw.Between(8, 40); i < n; ++i) {
        html += "  <li><a href=\"" + draw.Target(".html") + "\" title=\"" + draw.Words(2) + "\">" +
                draw.Words(draw.Between(1, 3)) + "</a></li>\n";
    }
    html += "</ul></div>\n";
}

// A header of three drawn words, then 5 to 30 rows of three cells. Each cell is a link with one
// chance in three, otherwise 1 to 6 words.
void AddTable(DrawC& draw, std::string& html) {
    html += "<table border=\"0\" cellpadding=\"2\" width=\"100%\">\n<tr><th>" + draw.Words(1) +
            "</th><th>" + draw.Words(1) + "</th><th>" + draw.Words(1) + "</th></tr>\n";
    for (size_t row = 0, rows = draw.Between(5, 30); row < rows; ++row) {
        html += "<tr>";
        for (int column = 0; column < 3; ++column) {
            html += "<td>";
            if (draw.Below(3) == 0) {
                html += "<a href=\"" + draw.Target(".htm") + "\">" + draw.Words(2) + "</a>";
            } else {
                html += draw.Words(draw.Between(1, 6));
            }
            html += "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n";
}

// Between 6 and 48 thumbnails, each wrapped in a link to a .jpg target, and then one image map
// area linking to a page.
void AddGallery(DrawC& draw, std::string& html) {
    html += "<div class=\"gallery\">\n";
    for (size_t i = 0, n = draw.Between(6, 48); i < n; ++i) {
        const std::string picture = draw.Target(".jpg");
        html += "<a href=\"" + picture + "\"><img src=\"thumbs/" + std::to_string(i) +
                ".jpg\" width=\"120\" height=\"90\" alt=\"" + draw.Words(2) + "\"></a>\n";
    }
    html += "<map name=\"m\"><area shape=\"rect\" coords=\"0,0,10,10\" href=\"" +
            draw.Target(".html") + "\"></map>\n</div>\n";
}

void AddParagraphs(DrawC& draw, std::string& html) {
    // Between 2 and 12 paragraphs of 4 to 20 sentences, each sentence 6 to 18 words. A sentence
    // gets a link with one chance in five and a bold phrase with one chance in four.
    for (size_t p = 0, n = draw.Between(2, 12); p < n; ++p) {
        html += "<p>";
        for (size_t s = 0, sentences = draw.Between(4, 20); s < sentences; ++s) {
            html += draw.Words(draw.Between(6, 18));
            if (draw.Below(5) == 0) {
                html += " <a href=\"" + draw.Target(".html") + "\">" + draw.Words(2) + "</a>";
            }
            if (draw.Below(4) == 0) {
                html += " <b>" + draw.Words(2) + "</b>";
            }
            html += ". ";
        }
        html += "</p>\n";
    }
}

// A form whose action is a .cgi target, with 2 to 8 text fields, 3 to 15 options and one text
// area.
void AddForm(DrawC& draw, std::string& html) {
    html += "<form action=\"" + draw.Target(".cgi") + "\" method=\"post\">\n";
    for (size_t i = 0, n = draw.Between(2, 8); i < n; ++i) {
        html += "<label>" + draw.Words(1) + " <input type=\"text\" name=\"f" + std::to_string(i) +
                "\" value=\"" + draw.Words(1) + "\"></label>\n";
    }
    html += "<select name=\"s\">";
    for (size_t i = 0, n = draw.Between(3, 15); i < n; ++i) {
        html += "<option value=\"" + std::to_string(i) + "\">" + draw.Words(2) + "</option>";
    }
    html += "</select>\n<textarea name=\"t\">" + draw.Words(10) +
            "</textarea>\n<input type=\"submit\" value=\"Send\"></form>\n";
}

// A style block and a script block. The script lines hold tag-like text and bare < > && inside a
// script element.
void AddScriptAndStyle(DrawC& draw, std::string& html) {
    html += "<style type=\"text/css\">\n";
    for (size_t i = 0, n = draw.Between(5, 30); i < n; ++i) {
        html += "." + std::string(draw.Word()) + std::to_string(i) +
                " { margin: 0 4px; color: #a0b0c0; background: url(img/" +
                std::string(draw.Word()) + ".png) no-repeat; }\n";
    }
    html += "</style>\n<script type=\"text/javascript\">\n";
    for (size_t i = 0, n = draw.Between(5, 40); i < n; ++i) {
        html += "var " + std::string(draw.Word()) + std::to_string(i) +
                " = \"<a href='x.html'>\" + (a < b && c > d) + '" + draw.Words(3) + "';\n";
    }
    html += "document.write('<img src=\"counter.gif\">');\n</script>\n";
}

void AddEntities(DrawC& draw, std::string& html) {
    html += "<p class=\"entities\">";
    // Between 20 and 120 word-and-entity pairs, followed by a fixed run of non-ASCII UTF-8 bytes.
    for (size_t i = 0, n = draw.Between(20, 120); i < n; ++i) {
        html += std::string(draw.Word()) + std::string(kEntities[draw.Below(kEntities.size())]);
    }
    html += " caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC</p>\n";
}

void AddInlineFrames(DrawC& draw, std::string& html) {
    // One to three inline frames.
    for (size_t i = 0, n = draw.Between(1, 3); i < n; ++i) {
        html += "<iframe src=\"" + draw.Target(".html") + "\" width=\"300\"></iframe>\n";
    }
}

// A frameset page with 2 to 4 frames and a noframes link, but no body sections.
std::string MakeFramesetPage(DrawC& draw) {
    std::string html =
        "<html><head><title>" + draw.Words(3) + "</title></head>\n<frameset cols=\"20%,*\">\n";
    for (size_t i = 0, n = draw.Between(2, 4); i < n; ++i) {
        html +=
            "<frame name=\"f" + std::to_string(i) + "\" src=\"" + draw.Target(".html") + "\">\n";
    }
    html += "<noframes><body><a href=\"" + draw.Target(".html") +
            "\">no frames</a></body></noframes>\n</frameset></html>\n";
    return html;
}

std::string MakePage(DrawC& draw) {
    // About one page in twenty is a frameset.
    if (draw.Below(20) == 0) {
        return MakeFramesetPage(draw);
    }
    std::string html =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<title>" +
        draw.Words(4) + "</title>\n";
    // About one page in four gets a base element, which changes how relative targets resolve.
    if (draw.Below(4) == 0) {
        html += "<base href=\"http://" + std::string(kHosts[draw.Below(kHosts.size())]) + "/" +
                std::string(draw.Word()) + "/\">\n";
    }
    using SectionF = void (*)(DrawC&, std::string&);
    // About half the pages carry scripts and styles in the head; the section table can also add
    // them in the body.
    if (draw.Below(2) == 0) {
        AddScriptAndStyle(draw, html);
    }
    html += "</head>\n<body>\n";
    static constexpr std::array<SectionF, 8> kSections = {
        AddNavigation, AddTable,    AddGallery,      AddParagraphs,
        AddForm,       AddEntities, AddInlineFrames, AddScriptAndStyle};
    // Between 3 and 10 sections, drawn with repetition, so one page may hold the same kind several
    // times.
    for (size_t i = 0, n = draw.Between(3, 10); i < n; ++i) {
        kSections[draw.Below(kSections.size())](draw, html);
    }
    html += "</body></html>\n";
    return html;
}

}  // namespace

// Page i's address uses section i % 7; i = 15 gives section1/page15.html. A count of zero returns
// an empty vector.
std::vector<CorpusPageC> MakeLinkCorpus(uint32_t start, size_t count) {
    DrawC draw(start);
    std::vector<CorpusPageC> pages;
    pages.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        pages.push_back({"http://www.example.com/section" + std::to_string(i % 7) + "/page" +
                             std::to_string(i) + ".html",
                         MakePage(draw)});
    }
    return pages;
}
