#pragma once

#include <QString>

// The small markup of the help texts as HTML for a rich-text pane: <B>, <BC:#RRGGBB>, <BR>,
// <SUB>, <div:...> framed blocks and <LINE:width=N|full> rules; tags in any letter case.
// Other text is shown literally.
QString HelpMarkupToHtml(const QString& markup);
