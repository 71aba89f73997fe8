// Rendering runs to HTML: escaping, the six marks, their nesting, links without href.
#include "irp/render.h"

#include <gtest/gtest.h>

namespace {

using namespace quillspire_lib::irp;

using Attributes = std::map<std::string, std::string>;

// start and end stay 0, yet the cases below expect the whole run wrapped, so the rendered output
// does not depend on a mark's range.
TextMark mark(MarkType type) {
  return {type, 0, 0, std::nullopt};
}
// attributes may be absent, empty, or lack href; the cases show that each of these renders no
// anchor tag.
TextMark link(std::optional<Attributes> attributes) {
  return {MarkType::Link, 0, 0, std::move(attributes)};
}

struct Case {
  const char* name;
  std::vector<TextRun> runs;
  const char* html;
};

// Makes gtest name a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Render : public testing::TestWithParam<Case> {};

// The whole rendered string is compared, so any extra whitespace or attribute would fail.
TEST_P(Render, Html) {
  EXPECT_EQ(render_runs_to_html(GetParam().runs), GetParam().html);
}

// Text escapes <, & and > but leaves both quotes alone, while an href value also has ' and "
// escaped (&#39;, &quot;) because it sits in a single-quoted attribute. Marks wrap in list order,
// so the first mark ends up innermost. A repeated mark wraps twice. A link without href adds no
// tag, but the other marks on the run still apply. Runs are joined with no separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, Render,
    testing::Values(
        Case{"no_runs", {}, ""},
        Case{"empty_bold", {{"", {mark(MarkType::Bold)}}}, "<strong></strong>"},
        Case{"text_escaping", {{"a < b & c > \"d\" 'e'", {}}}, "a &lt; b &amp; c &gt; \"d\" 'e'"},
        Case{"escapes_at_both_ends_and_together", {{"<&>x&&", {}}}, "&lt;&amp;&gt;x&amp;&amp;"},
        Case{"first_mark_innermost",
             {{"x", {mark(MarkType::Bold), mark(MarkType::Italic)}}},
             "<em><strong>x</strong></em>"},
        Case{"all_wrappers",
             {{"x",
               {mark(MarkType::Code), mark(MarkType::Underline), mark(MarkType::Strikethrough)}}},
             "<s><u><code>x</code></u></s>"},
        Case{"mark_twice",
             {{"x", {mark(MarkType::Bold), mark(MarkType::Bold)}}},
             "<strong><strong>x</strong></strong>"},
        Case{"link_href_escaped",
             {{"go", {link(Attributes{{"href", "p?a=1&b=2"}})}}},
             "<a href='p?a=1&amp;b=2'>go</a>"},
        Case{"link_href_cannot_leave_attribute",
             {{"go", {link(Attributes{{"href", "x' onclick='alert(1)\"<"}})}}},
             "<a href='x&#39; onclick=&#39;alert(1)&quot;&lt;'>go</a>"},
        Case{"link_without_attributes",
             {{"go", {link(std::nullopt), mark(MarkType::Bold)}}},
             "<strong>go</strong>"},
        Case{"link_with_empty_attributes", {{"go", {link(Attributes{})}}}, "go"},
        Case{"link_without_href", {{"go", {link(Attributes{{"title", "t"}})}}}, "go"},
        Case{"runs_joined", {{"ab", {}}, {"cd", {}}}, "abcd"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
