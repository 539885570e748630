/*
 * Holds the help text of each named control and picks one by name. HelpTextFor first tries an
 * exact lookup in a table built once. It then tries three name patterns for the designer's
 * per-device flow boxes, sliders and labels, whose names carry a device suffix and so cannot be
 * table rows. Any other name gets a general hint. Every text is written in the markup that
 * HelpMarkupToHtml turns into HTML, which is why tags such as <B>, <BC:#FFFF00> and <BR> sit
 * inside the strings.
 */
#include "ui/HelpTexts.h"

#include <QHash>

// The recipe box and its caption: the grammar with an example of each form.
static QString RecipeHelp() {
    // The adjacent literal pieces are joined at compile time into one string. This function fills
    // two table rows, so the recipe box and its caption show the same words, and a change here
    // reaches both. The examples follow the grammar the text states: "mfc50 40" sets mfc50 to 40%
    // of full scale as a step, the default, and "/dev/ttyUSB0 12.5 R" ramps a device named by its
    // port path to 12.5%.
    return QStringLiteral("The recipe: <B>one line per device</B>, items separated by single blanks: the "
                          "device, its setpoint in % of full scale, and optionally <B>S</B> (step, the "
                          "default) or <B>R</B> (ramp). The device is the name the device list shows or "
                          "its full port path, for example <B>mfc50 40</B>, <B>/dev/ttyUSB0 12.5 R</B> or "
                          "<B>COMX 50 S</B>. The mixture the lines make is shown beside it while you type.");
}

// Control name -> help text. The texts are the operator's own words, spelling included.
static const QHash<QString, QString>& HelpTable() {
    // A function-local static is built on the first call, thread-safe under C++11 rules, and
    // returned by reference so every lookup reuses it. Keys are object names and must match
    // exactly, letter case included. Tag case does not matter to HelpMarkupToHtml, so the <b> and
    // </bc> used in some rows work like <B> and </BC>. Four rows repeat the same multi-device
    // warning word for word, so changing that wording means editing each of them.
    static const QHash<QString, QString> table{
        {QStringLiteral("ButtonChangeSyringe"),
         QStringLiteral("Moves the pump syringe to the bottom position. Intended for changing the syringe. "
                        "<BC:#FF0000>This stops any changes to any devices while being performed.</BC>")},
        {QStringLiteral("ButtonReconnectDevice"),
         QStringLiteral("Brings the selected configured device back after a fault (no reply, garbled "
                        "replies, a pump stopped on an overload): its port is opened anew, the instrument "
                        "is initialised again, and it goes on with what it was doing: its setpoint, or its "
                        "segment program at the time it has reached. <B>Other devices go on untouched.</B> "
                        "Apply on the Configure tab does the same for a device at fault.")},
        {QStringLiteral("RtDoubleEditFlowCheckTolerance"),
         QStringLiteral("How far the measured flow may be from the setpoint, in % of full scale, before "
                        "the log says <B>flow off setpoint</B> (empty cylinder, closed valve, blocked "
                        "line). 0 turns the check off.")},
        {QStringLiteral("RtDoubleEditFlowCheckHold"),
         QStringLiteral("How long, in seconds, the flow must stay off its setpoint before it is reported, "
                        "counted from the last setpoint step. 0 turns the check off.")},
        {QStringLiteral("ButtonPrimePump"),
         QStringLiteral(
             "Starts x loops of <B>Fill the syringe, then dispenses it</B>. See Rusko backside for fluid. "
             "Repeat until all gas is removed from system, or old fluid is replaced with new one. "
             "<BC:#FF0000>This makes software unresponsive until done, by design.</BC>")},
        {QStringLiteral("TuloHTMLTextTips"),
         QStringLiteral("Short information sniplets on things the mouse pointer is over will be shown here. "
                        "<B>Drag the bottom splitter</B> to re-arrange form size proportions, to ain more "
                        "arrea to show this help and the log below.")},
        {QStringLiteral("RtGraph2DMain"),
         QStringLiteral("<B>Drag</B> on graph to zoom. <B>Click</B> outside axes to unzoom. <B>Drag the "
                        "splitter</B> below to re-arrange form size proportions, to enlarge the graph")},
        {QStringLiteral("MemoMain"),
         QStringLiteral("Log and feedback of software use. The newest line is at the bottom; long lines "
                        "wrap. <B>Select</B> text and press <B>Ctrl+C</B> to copy it. Drag the splitter "
                        "beside it to widen the log.")},
        {QStringLiteral("MemoMixRecipe"), RecipeHelp()},
        {QStringLiteral("LabelMixRecipe"), RecipeHelp()},
        {QStringLiteral("MemoMixResult"),
         QStringLiteral("The mixture the recipe makes: each gas with its flow, the components with their "
                        "partial pressures (ppm for traces), the volumetric flows at reference conditions "
                        "and, with a fluid, the humidity. Errors in the recipe show here instead.")},
        {QStringLiteral("MemoMixDesigner"),
         QStringLiteral(
             "The mixture the devices' flows make at the designer time: each device with its "
             "gas and flow, the components with their partial pressures (ppm for traces), the "
             "total and volumetric flows and, with the pump, the humidity. It follows every "
             "slider, flow box and time change. <B>The designer changes no device or program.</B>")},
        {QStringLiteral("ButtonApplyConfiguration"),
         QStringLiteral("Checks the selected configuration, and if acceptable, applies the setting to the "
                        "selected device, <BC:#FFFF00>making the device usable in other tabs.</BC> Do note "
                        "the first time configuration is applied (part of which is a factory reset)  allows "
                        "a <BC:#FF0000> small amount of gas to flow for about a second.</BC>")},
        {QStringLiteral("LabelColor"),
         QStringLiteral("Select unique color for this device. Supports also <B>transparent colors</B>. More "
                        "info available on mouseover popups on the color-picker component.")},
        {QStringLiteral("LabelFluid"),
         QStringLiteral(
             "For MFCs, special, custom and dynamic gases are at the bottom of the list. For MFCs and Pump, "
             "custom fluids can be edited in the custom fluids tab. <B>Type in</B> to find items quicker.")},
        {QStringLiteral("ButtonSegmentType"),
         QStringLiteral("Segment type <b>step</b> changes the flow value immediately, <b>ramp</b> changes "
                        "the flow value as linear ramp from previous to current segment. <b>Ramp</b> on "
                        "first segment assumes previous flow to be 0.")},
        {QStringLiteral("ButtonDeviceInitialize"),
         QStringLiteral("<b>Initialize</b> does an extensive factory reset and initialization sequence on "
                        "the selected device, to ensure the device configuration is compatible with the "
                        "software. It is normally not necessary for the end user to perform this action. "
                        "Initialize will take a while, and the user interface will be unresponsive. "
                        "<BC:#FFFF00>Be aware the process will also allow some gas flow.</bc>")},
        {QStringLiteral("ButtonSegmentProgramStart"),
         QStringLiteral("<BC:#FF0000>Multi device button.</BC> To select more than one device, use "
                        "<b>ctrl</b> or <b>shift</b>-click functionality on available devices. "
                        "<BC:#FFFF00>Action applies to all selected devices.</BC>")},
        {QStringLiteral("ButtonSegmentProgramStop"),
         QStringLiteral(
             "<BC:#FF0000>Multi device button.</BC> To select more than one device, use <b>ctrl</b> or "
             "<b>shift</b>-click functionality on available devices. <BC:#FFFF00>Action applies to all "
             "selected devices.</BC> <B>Applies setpoint zero</B>, and makes the device go to idle mode.")},
        {QStringLiteral("ButtonApplyFlow"),
         QStringLiteral(
             "Clicking apply will immediately change device flow to desired flow, <BC:#FFFF00>and stop "
             "execution of segment program if this device has one running.</BC> <BC:#FF0000>Multi device "
             "button.</BC> To select more than one device, use <b>ctrl</b> or <b>shift</b>-click "
             "functionality on available devices. <BC:#FFFF00>Action applies to all selected devices.</BC>")},
        {QStringLiteral("ButtonDirectControlStop"),
         QStringLiteral("<B>Applies setpoint zero</B>, and makes the device go to idle mode. "
                        "<BC:#FF0000>Multi device button.</BC> To select more than one device, use "
                        "<b>ctrl</b> or <b>shift</b>-click functionality on available devices. "
                        "<BC:#FFFF00>Action applies to all selected devices.</BC> ")},
        {QStringLiteral("ButtonMixSegmentsAdd"),
         QStringLiteral("Add mixture as defined to all involved devices. This will "
                        "<BC:#FFFF00>overwrite</BC> any possibly existing segment at that time.")},
        {QStringLiteral("EditFlowUnitName"),
         QStringLiteral(
             "Enter name for the flow unit: ml/min and ccm are interchangeable. Use of <B>N</B>ormalized or "
             "<B>S</B>tandard in the unit name is discouraged as their meaning is disambiguous. Instead rely "
             "on the reference conditions or use <B>g/min</B>.")},
        {QStringLiteral("EditNoteMixture"),
         QStringLiteral("A note to be added to all device segments at this time. Accepts only "
                        "<B>alphanumeric</B>, <B>%</B>, <B>*</B>, <B>@</B>, <B>/</B> or <B>space</B>. Other "
                        "characters will be <BC:#FFFF00>ignored</BC>. If other characters are needed, ask.")},
        {QStringLiteral("ListViewSegmentProgram"),
         QStringLiteral(
             "Right mouse click to load or save segment program to a (text) file, for the selected device.")},
        {QStringLiteral("ListViewDevices"),
         QStringLiteral(
             "List of available devices. Many actions can be applied to multiple devices at once. To select "
             "multiple devices use <B>ctrl</B> or <B>shift</B> with <B>left mouse</B> click. For actions "
             "affecting only one device, the the last item selected has focus. Selected items are marked "
             "with hollow diamond. Focused row is marked with solid diamond.")},
        {QStringLiteral("MixDesignGroupBox"),
         QStringLiteral("Set the time for mixture designer. Changing time will retrieve flows at specified "
                        "time in segment program. Trackbar reacts to mouse wheel and changes the time value "
                        "between 0 and the largest value in the segment program.")},
        {QStringLiteral("RtDoubleEditDesignMixTime"),
         QStringLiteral("Manually entering the time gives more precission, allowing fractions, and "
                        "specifying times after the last segment.")},
        {QStringLiteral("ScrollBoxFlow"),
         QStringLiteral("Set the flow for this device. Trackbar reacts to mouse wheel and changes the time "
                        "value between 0 and the largest flow possible with the device.")},
    };
    // HelpTextFor returns a QString copy of a row. QString shares its data implicitly, so that
    // copy does not duplicate the characters.
    return table;
}

// The order decides which text wins. A name found in the table is returned before any pattern is
// tried, so a row overrides the patterns below. An empty name matches no row and none of the
// patterns, so it gets the general hint.
QString HelpTextFor(const QString& name) {
    // "ScrollBoxFlow", the flows area of the designer, is a row of its own.
    const auto row = HelpTable().constFind(name);
    // constFind neither inserts a missing key nor detaches the shared table. HelpTable returns the
    // same static object each time, so this iterator can be compared with the constEnd of a second
    // call.
    if (row != HelpTable().constEnd())
        return row.value();
    // This pattern is matched anywhere in the name, while the two below are matched only at its
    // start. So "DoubleEditDynamic_COM3" and "XDoubleEditDynamic_COM3" both get this text, but
    // "XTrackBarDesignerDynamic_COM3" falls through to the general hint.
    if (name.contains(QLatin1String("DoubleEditDynamic_")))
        return QStringLiteral("Manually entering the flow gives more precission, allowing fractions.");
    // One text serves every designer slider, whatever device suffix follows the prefix, such as
    // "TrackBarDesignerDynamic_COM3".
    if (name.startsWith(QLatin1String("TrackBarDesignerDynamic_")))
        return QStringLiteral("The flow of this device in % of its largest flow. Moving it changes the flow "
                              "box beside it and the mixture report; <B>the device itself is not "
                              "changed.</B> The time above sets all sliders from the segment programs.");
    // The designer's device labels work the same way: the prefix alone chooses the text.
    if (name.startsWith(QLatin1String("LabelDesignerDynamic_")))
        return QStringLiteral("The device (the name the device list shows), its fluid and, for a mass-flow "
                              "controller, the unit of its flow box.");
    // Every name that matches no row and no pattern ends here. Each branch returns a non-empty
    // literal, so the help pane is never handed an empty text.
    return QStringLiteral("Hover mouse over items (or adjacent labels) to see help, tips and information.");
}
