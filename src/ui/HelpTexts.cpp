/*
 * Holds the two long help texts that ShowFocusedHelp picks for the fluid lists and for the
 * predefined flow-unit list, instead of a table lookup. Both are written in the help markup, using
 * framed blocks, rules and highlights. Both are rebuilt from literals on each call.
 */
#include "ui/HelpTexts.h"

QString FluidListHelpText() {
    // Three literals are joined with +, and the middle one holds the quoted word shortname. The
    // first two div blocks set only thick_top, thick_left and thick_bottom, so their right side
    // falls back to thick, which is absent, and stays open. The third block uses thick=1 for all
    // four sides. The 250, 200 and 150 LINE widths become fixed images, and the <SUB>1</SUB> after
    // All points to the note marked 1) at the end.
    return QStringLiteral(
               "All<SUB>1</SUB> gases and fluids available for this device are listed in this control. "
               "Listed items "
               "have tab-structure with following details:<BR><div:thick_top=1,thick_left=1,thick_bottom=1,"
               "lncolor=#000000, margin=2, pad_top=2><B>Shortname</B><BR><LINE:width=250><BR>First 9 "
               "characters long ") +
           QStringLiteral("\"shortname\"") +
           QStringLiteral(
               ".<BR>Typed-in characters search entries based on "
               "this.<BR></div><div:thick_top=1,thick_left=1,"
               "thick_bottom=1,lncolor=#000000, margin=2, "
               "pad_top=2><B>Formula</B><BR><LINE:width=200><BR>First 9 "
               "characters of formula<BR><BR></div><div:thick=1,lncolor=#000000, margin=2, "
               "pad_top=2><B>Longname</B> "
               "(or recipe)<BR><LINE:width=200><BR>Full name or when lacking,<BR>the composition in partial "
               "pressure.<BR>Info on isomerism when relevant.</div><BR><BR><BC:#FFFF00>Beware!</BC> The "
               "software has "
               "no way of knowing if the selection made in software corresponds to what is connected in "
               "physical "
               "world. Check connections.<BR><BR><LINE:width=150><BR>1) Do note corrosive etc. gases are not "
               "shown "
               "for incompatible devices, liquids for MFC, or gases for pump. Should you need gas for "
               "syringe pump, "
               "take contact.");
}

QString ReferenceConditionsHelpText() {
    // The adjacent literals are joined at compile time into one string. Its LINE:width=full rule
    // becomes a one-cell table whose top edge spans the pane. The three <BC:#00FF00> spans
    // highlight the unit names g/min, ml/m and ccm.
    return QStringLiteral("Gas flow can be measured by mass or by volume. Same amount of gas will be a "
                          "different volume depending on "
                          "both the temperature and the pressure. There are many definitions and standards "
                          "trying to pin down the "
                          "\"right\" reference conditions, often denoted by N- or S- prefix before the "
                          "volumetric unit. These reference "
                          "conditions vary depending of issuer, industry, region, instrument manufacturer, "
                          "and even with time (when the "
                          "authors redefine). With volumetric measurements, the dissonance between the "
                          "definition of NTP or STP, as "
                          "well as the dynamic nature of actual condition are recurring sources of error. "
                          "<BR><LINE:width=full><BR>This "
                          "software allows flows in: <BC:#00FF00>g/min</BC>, which is always the same "
                          "regardless of conditions, as "
                          "well as any reference condition for volumetric units. The volumetric flow is in "
                          "<BC:#00FF00>ml/m</BC> "
                          "(milliliters per minute) or in <BC:#00FF00>ccm</BC> (cubic centimeter per minute) "
                          "as these units are "
                          "interchangeable. The unit name and the reference conditions can be pre-defined "
                          "from the drop-down menu, or "
                          "entered by hand. Software does not provide definitions for accronyms NTP or STP "
                          "but users are free to use "
                          "them as befits their needs, as well as any custom reference conditions such as in "
                          "laboratories at higher "
                          "altitudes and lower ambient pressures.");
}
