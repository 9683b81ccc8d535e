/*
 * Builds the help page as one string in memory and writes it to disk. Html() starts from the fixed
 * page head and hands the same string to one section function after another; they only append, so
 * the order of the calls is the order of the page. For the panel tables, layout records pass
 * through KindOf and WhatItSets, which turn codes into words, and Escaped makes those words fit
 * for HTML. The controller and bank tables come from a freshly loaded map and from the tone menu.
 * Write() makes the folder first and then stores the finished text.
 */
#include "tools/dataset/HelpDocument.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "common/ParamCatalogue.h"
#include "controller/CcMap.h"
#include "controller/model/ParamNamer.h"
#include "editor/AboutLayout.h"
#include "editor/ChorusLayout.h"
#include "editor/ControlType.h"
#include "editor/MainPageLayout.h"
#include "editor/OutputAssignLayout.h"
#include "editor/PartEditLayout.h"
#include "editor/ReverbLayout.h"
#include "editor/ScaleTuneLayout.h"
#include "editor/SettingsLayout.h"
#include "editor/TemplateLayout.h"
#include "editor/ToneBrowserLayout.h"
#include "editor/controls/ToneMenu.h"
#include "platform/FileIo.h"
#include "tools/dataset/DataSetBuilder.h"

namespace {

// Reads the source once and appends to a second string, so the ampersand of an entity just added
// is not escaped again. Quotes stay as they are: the result suits text between tags, not an
// attribute's value. Bytes of multi-byte UTF-8 characters match none of the three tests and pass
// through unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// A menu's "&&" shows one ampersand, a single "&" marks a key.
std::string MenuText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps over the ampersand and takes the next character whatever it is: "R&&B" gives "R&B",
    // "&File" gives "File". An ampersand at the very end has no follower and is kept, which also
    // keeps the index inside the text.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The namer pads some names with blanks.
std::string NameOf(ParamId id) {
  // Zeroed first, so a name that is not filled in reads as an empty string, which the callers take
  // as "no name".
  char name[64] = {};
  CParamNamer(nullptr, 0).GetName(id, name, sizeof name);
  std::string text = name;
  // With trailing blanks, "Pan  " has its last other character at index 2 and is cut from 3. For a
  // name of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What a control of a layout type code is, in the user's words; null for
// codes that are no control of their own (page sets, labels).
const char* KindOf(int32_t type) {
  // The tests run from top to bottom and the first match wins, so a code that also lies inside a
  // range further down must be tested before that range. A null result makes AddPanel leave the
  // record out.
  if (type == ControlType::LightKnob || type == ControlType::BlueKnob) return "knob";
  if (type == ControlType::VerticalFader || type == ControlType::HorizontalFader) return "fader";
  if (type == ControlType::HelpButton) return "button (HELP)";
  if (type == ControlType::CloseButton) return "close button";
  if (type == ControlType::StoreButton) return "store button (pick the slot from its menu)";
  if (type == ControlType::OnOffButton || type == ControlType::EffectSwitchButton) return "on/off button";
  if (type == ControlType::MapMenuButton) return "menu button";
  if (type == ControlType::CheckBox) return "switch";
  // This and the other range tests depend on the numeric order of the ControlType codes: a code
  // added between the two ends takes the range's word unless a test above catches it.
  if (type >= ControlType::EffectEditButton && type <= ControlType::AboutButton) return "button";
  if (type >= ControlType::EffectLamp && type <= ControlType::ModifiedLamp) return "lamp";
  if (type == ControlType::ToneNameField) {
    return "tone name (click: tone menu; double-click: rename; wheel: next or previous tone)";
  }
  if (type >= ControlType::PushedValueText && type <= ControlType::NameText) return "value";
  if (type >= ControlType::PartToneGroupSwitch && type <= ControlType::TemplatePictures) return "selector";
  if (type == ControlType::PartSelector) return "part selector";
  if (type >= ControlType::NarrowSpinBox && type <= ControlType::WideSpinBox) {
    return "value box (drag, wheel or double-click to type)";
  }
  if (type == ControlType::RhythmKeySelector) return "rhythm key selector";
  if (type == ControlType::MasterMeter || type == ControlType::PartMeter) return "level meter";
  if (type == ControlType::ToneList) return "tone list (click: play that tone; double-click: keep it)";
  if (type == ControlType::EffectPresetButton) return "preset menu";
  if (type == ControlType::TemperamentButton) return "temperament menu";
  if (type == ControlType::TemplateNameButton) return "template menu";
  return nullptr;
}

// The editor's commands (parameters of group 8) a button carries.
const char* CommandOf(uint32_t command) {
  // An unknown command gives an empty string and not null, because WhatItSets turns the result
  // straight into a std::string. Such a button still gets its row, with an empty second cell.
  switch (command) {
    case EditorCommand::ResetAllParts: return "resets every part";
    case EditorCommand::HelpDocument: return "opens this help";
    case EditorCommand::SettingsPanel: return "opens the settings";
    case EditorCommand::ClosePanel: return "closes the panel";
    case EditorCommand::PartEditPanel: return "opens the part's edit panel";
    case EditorCommand::AboutPanel: return "opens the about panel";
    case EditorCommand::UserTonesChanged: return "stores the part's tone into a user slot";
    case EditorCommand::ScaleTunePanel: return "opens the scale tune panel";
    case EditorCommand::LoadReverbPresets: return "loads reverb presets from a file";
    case EditorCommand::SaveReverbPresets: return "saves the reverb presets to a file";
    case EditorCommand::LoadChorusPresets: return "loads chorus presets from a file";
    case EditorCommand::SaveChorusPresets: return "saves the chorus presets to a file";
    case EditorCommand::ToneBrowserPanel: return "opens the tone browser";
    case EditorCommand::TemplatePanel: return "opens the performance templates";
    case EditorCommand::OutputAssignPanel: return "opens output assign";
    case EditorCommand::ReverbPanel: return "opens the reverb panel";
    case EditorCommand::ChorusPanel: return "opens the chorus panel";
    case EditorCommand::ResetAll: return "resets the effects";
    case EditorCommand::DemoRecording: return "plays the template's demo while held";
    case EditorCommand::BankLsb: return "shows the preset or user bank";
    case EditorCommand::BankMsb: return "shows another bank";
    case EditorCommand::KeepTone: return "keeps the tone and closes";
    case EditorCommand::CancelTone: return "goes back to the tone the part had";
    case EditorCommand::Apply: return "applies the template to all 16 parts (asks first)";
    case EditorCommand::LoadUserTones: return "loads user tones from a file (asks first)";
    case EditorCommand::SaveUserTones: return "saves the user tones to a file";
    case EditorCommand::LoadPerformance: return "loads a performance from a file (asks first)";
    case EditorCommand::SavePerformance: return "saves the performance (the whole set-up) to a file";
    case EditorCommand::ControlChangeMapMenu: return "loads a control change map";
    case EditorCommand::SaveControlChangeMap: return "saves the control change map";
    default: return "";
  }
}

// Part values that are shown, not set, and so have no parameter name.
const char* ShownPartValue(uint32_t number) {
  // Null means that the number has no fixed words here; WhatItSets then asks the namer for the
  // parameter's name.
  switch (number) {
    case PartParam::Name: return "the part's tone";
    case PartParam::ProgramShown: return "program number";
    case PartParam::Modified: return "lit when the part's settings were changed";
    case PartParam::BankLabel: return "bank (P- preset, U- user)";
    case PartParam::ToneGroup: return "tone group";
    default: return nullptr;
  }
}

// Chooses the words by parameter group. Commands, shown part values, outputs and meters have fixed
// words and return early; what remains is named by the same namer that AddCcMap uses, with the
// value range added for controls that set something.
std::string WhatItSets(const LayoutRecord& r) {
  const ParamId id = r.id;
  const uint32_t group = ParamGroupOf(id);
  if (group == kGroupEditorCommand) return CommandOf(ParamNumberOf(id));
  // The null test has to come before the return, since a std::string cannot be made from a null
  // pointer. Part parameters without fixed words fall through to the namer below.
  if (group == kGroupPart && ShownPartValue(ParamNumberOf(id)) != nullptr) return ShownPartValue(ParamNumberOf(id));
  if (group == kGroupOutputAssign) {
    // Two numbers of this group are singled out, the switch and the reset; any other number is
    // taken as a part's output pair.
    if (ParamNumberOf(id) == OutputAssignParam::MultiOutput) return "output routing on or off";
    return ParamNumberOf(id) == OutputAssignParam::ResetOutputs ? "resets the assignments" : "output pair of the part";
  }
  if (group == kGroupMeters) return ParamNumberOf(id) == MeterParam::MidiActivity ? "MIDI activity" : "level";
  // Records without a parameter leave here, before the namer is asked for a name; their row shows
  // the kind of control alone.
  if (group == kGroupNone) return "";
  // A rhythm key's control edits the key the panel shows: named as any key's.
  const ParamId named = group == kGroupRhythmKey ? MakeParamId(group, ParamNumberOf(id), 0, 60) : id;
  std::string text = NameOf(named);
  // The name was asked for key 60, which can bring the suffix " (C 4)" with it. The panel edits
  // whichever key is selected, so the suffix is cut out: six characters, counting the blank in
  // front. The npos test is needed because erase throws on a position past the end.
  if (const size_t key = text.find(" (C 4)"); group == kGroupRhythmKey && key != std::string::npos) text.erase(key, 6);
  // Blanks that stood before the suffix are at the end now, so the text is trimmed a second time.
  // If nothing is left, the function returns before a range could be added to an empty name.
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.empty()) return "";
  const bool lamp = r.type >= ControlType::EffectLamp && r.type <= ControlType::ModifiedLamp;
  const bool meter = r.type == ControlType::MasterMeter || r.type == ControlType::PartMeter;
  // Lamps and meters display a value and take none, so they get no range. Nor does a record whose
  // limits are equal or reversed. Limits of 0 and 127 add " (0 to 127)".
  if (r.max > r.min && !lamp && !meter) {
    text += " (" + std::to_string(r.min) + " to " + std::to_string(r.max) + ")";
  }
  return text;
}

// One section of the panels chapter. Title and intro go into the page without Escaped, so they
// must be written as HTML already. The layouts are pointers to tables owned elsewhere; their order
// is the order of the rows.
struct Panel {
  const char* title;
  const char* intro;
  std::vector<const LayoutHeader*> layouts;
};

// Appends a heading, the intro and one table that covers the panel's layouts together, so a panel
// made of several pages still reads as one list.
void AddPanel(std::string& html, const Panel& panel) {
  html += "<h3>" + std::string(panel.title) + "</h3>\n<p>" + panel.intro + "</p>\n";
  html += "<table><tr><th>control</th><th>what it does</th></tr>\n";
  // Rows repeated for each part (the mixer's sixteen) are listed once.
  std::set<std::string> listed;
  // The set serves only to recognise rows; the page takes them in layout order, at their first
  // appearance. It lives for one call, so a control that occurs in two panels is listed under
  // both.
  for (const LayoutHeader* layout : panel.layouts) {
    for (int32_t i = 0; i < layout->recordCount; ++i) {
      const LayoutRecord& r = layout->records[i];
      const char* kind = KindOf(r.type);
      // Page sets and labels drop out here, before any words are looked up for them.
      if (kind == nullptr) continue;
      const std::string what = WhatItSets(r);
      const std::string row = "<tr><td>" + Escaped(kind) + "</td><td>" + Escaped(what) + "</td></tr>\n";
      // The key is the finished row. Controls that differ just in their part number merge when
      // their words are equal, while the same parameter on a knob and on a value box keeps two
      // rows. The second member of insert's result is true when the row was new.
      if (listed.insert(row).second) html += row;
    }
  }
  html += "</table>\n";
}

// The array decides both which panels the help covers and their order; a layout not named here
// does not appear. The heading's id is the target of a link in Html(), so the two must change
// together.
void AddPanels(std::string& html) {
  html += "<h2 id=\"panels\">The panels</h2>\n";
  const Panel panels[] = {
      {"Mixer",
       "The editor's main page: one row per part (tone group, bank and program, tone name, next and "
       "previous tone, tone browser, volume with its meter, pan, part edit), the chorus and reverb at a "
       "glance, the voices sounding and their peak, the polyphony limit and the master section.",
       {&kMainPageLayout, &kEffectMiniPages[0], &kEffectMiniPages[1]}},
      {"Part edit",
       "Every setting of one part's tone, with an on-screen keyboard that plays the part. A rhythm "
       "part shows the settings of one rhythm key at a time; key follow selects each key the part "
       "plays.",
       {&kToneEditLayout, &kRhythmEditLayout}},
      {"Tone browser",
       "The 36 tones of one bank at a time: a click plays that tone on the part.",
       {&kToneBrowserLayout}},
      {"Chorus and delay",
       "The chorus/delay unit of the first output pair, with its presets.",
       {&kChorusPageLayout, &kDelayPageLayout}},
      {"Reverb", "The reverb unit of the first output pair, with its presets.", {&kReverbLayout}},
      {"Output assign", "Which of the four stereo output pairs each part plays on.", {&kOutputAssignLayout}},
      {"Scale tune",
       "The twelve note offsets of one part's scale, a temperament and its key, and one octave of "
       "keys that play the part.",
       {&kScaleTuneLayout}},
      {"Templates",
       "Fourteen performance templates with their demo recordings; SET applies one to all 16 parts "
       "after asking.",
       {&kTemplateLayout}},
      {"Settings",
       "Three pages: tuning, the user files (Settings &gt; Files) and the options with the control "
       "change map.",
       {&kSettingsLayout, &kSettingsPages[0], &kSettingsPages[1], &kSettingsPages[2]}},
      {"About", "The product and its credits.", {&kAboutLayout}},
  };
  for (const Panel& panel : panels) AddPanel(html, panel);
  html +=
      "<p>A right click on a control binds it to a MIDI controller (Control Change Assign), or, with "
      "\"Record Panel Operations\" set to host automation, to the host's parameter.</p>\n";
}

// Loads the normal map into an object of its own, so the table shows the defaults whatever map an
// instance may be using.
void AddCcMap(std::string& html) {
  CCcMap map;
  map.LoadNormalMap();
  html +=
      "<h3>The default control change map</h3>\n<p>At first the map is the \"Normal Map\". On each channel "
      "these controllers set the parameters of the part that receives on it (channel 1 part 1, and so on); "
      "Settings &gt; Options loads another map (\"Minimum Map\", \"Normal Map\", \"Logic\") or one from a "
      "file, and a right click on a control binds it anew.</p>\n";
  html += "<table><tr><th>controller</th><th>parameter</th></tr>\n";
  // Starts at 1: controller 0 is bank select, which AddBanks explains.
  for (int32_t controller = 1; controller < CCcMap::kControllers; ++controller) {
    // Looks for the first channel on which this controller has a parameter with a name. Channels
    // without an assignment or with an empty name are passed over, and a controller for which no
    // channel qualifies gets no row.
    for (int32_t channel = 0; channel < CCcMap::kChannels; ++channel) {
      const ParamId id = map.Get(channel, controller);
      if (ParamGroupOf(id) == kGroupNone) continue;
      const std::string name = NameOf(id);
      if (name.empty()) continue;
      std::string where = std::to_string(controller);
      // A part parameter is listed without a channel, since the paragraph above says that each
      // channel reaches its own part. For other groups the channel matters and is shown counted
      // from one: index 15 is printed as channel 16.
      if (ParamGroupOf(id) != kGroupPart) where += " (channel " + std::to_string(channel + 1) + ")";
      html += "<tr><td>" + where + "</td><td>" + Escaped(name) + "</td></tr>\n";
      // One row per controller is enough: the first named channel ends the search.
      break;
    }
  }
  html += "</table>\n";
}

// Lists the banks from the tone menu's top level, where an item's position serves as the bank's
// LSB. The same caption names the preset bank and the user bank of that number.
void AddBanks(std::string& html) {
  CToneMenu menu;
  html +=
      "<h3>Programs and banks</h3>\n<p>A part plays the tone that bank select (controller 0, MSB, then 32, "
      "LSB) and program change choose. Each bank holds 36 programs: program change 0 to 35, shown as 001 to "
      "036. Bank select MSB 0 chooses a preset bank, MSB 1 the user bank of the same number; the LSB is the "
      "bank. With the \"Logic\" map a single controller 0 reaches all 14 banks: values 0 to 6 the preset "
      "banks, 7 to 13 the user banks.</p>\n";
  html += "<table><tr><th>LSB</th><th>preset bank (MSB 0)</th><th>user bank (MSB 1)</th></tr>\n";
  CMenu* root = menu.Root();
  // Without a root menu the count is 0, so the table has its heading row alone and the loop does
  // not touch the null pointer.
  const int count = root != nullptr ? root->GetMenuItemCount() : 0;
  for (int lsb = 0; lsb < count; ++lsb) {
    std::string caption;
    // The flag makes the number a position; without it the menu would look for an item with that
    // command id.
    root->GetMenuString(static_cast<UINT>(lsb), caption, MF_BYPOSITION);
    // The order matters. MenuText drops single ampersands, so running it after Escaped would
    // damage the entities; this way "A && B" first becomes "A & B" and then its HTML form.
    const std::string name = Escaped(MenuText(caption));
    char label[16];
    std::snprintf(label, sizeof label, "%d", lsb);
    // The row for LSB 3 reads 3, then P-3 and U-3, both followed by the bank's name.
    html += "<tr><td>" + std::string(label) + "</td><td>P-" + label + " " + name + "</td><td>U-" + label + " " + name +
            "</td></tr>\n";
  }
  html += "</table>\n";
}

// Joins fixed text with the two generated tables. The paragraph on controllers points to the map
// "below", so AddCcMap has to follow it directly; the RPN and NRPN lists are plain text and must
// be kept in step with the synthesizer by hand.
void AddMidi(std::string& html) {
  html +=
      "<h2 id=\"midi\">MIDI implementation</h2>\n"
      "<p>Sixteen parts, each on its own MIDI channel: part 1 receives channel 1, part 16 channel 16. Note "
      "on and off (velocity 0 is a note off), control change, program change, channel pressure and pitch "
      "bend are received; polyphonic key pressure and system messages are not, and the host delivers no "
      "system exclusive.</p>\n"
      "<p>Every part acts on modulation (1), expression (11), hold (64), sostenuto (66), soft (67), data "
      "entry (6 and 38), RPN (101, 100), NRPN (99, 98) and the channel mode messages (120 to 127); volume, "
      "pan and the effect sends act through the control change map below.</p>\n";
  AddCcMap(html);
  html +=
      "<h3>RPN</h3>\n<table><tr><th>MSB, LSB</th><th>what it sets</th></tr>\n"
      "<tr><td>0, 0</td><td>pitch bend range</td></tr>\n"
      "<tr><td>0, 1</td><td>fine tune</td></tr>\n"
      "<tr><td>0, 2</td><td>coarse tune</td></tr>\n"
      "<tr><td>0, 5</td><td>modulation depth range</td></tr>\n</table>\n"
      "<h3>NRPN</h3>\n<table><tr><th>MSB</th><th>what it sets</th></tr>\n"
      "<tr><td>24 to 30, LSB = key</td><td>a rhythm key's settings (pitch, level, pan, reverb and chorus "
      "send and more) on a rhythm part</td></tr>\n"
      "<tr><td>32</td><td>the part's scale tune</td></tr>\n"
      "<tr><td>88</td><td>the master settings and the reverb and chorus/delay units; one of its messages "
      "resets the instrument</td></tr>\n</table>\n";
  AddBanks(html);
}

// The file names are the data set builder's own constants, so renaming a file there changes this
// table too. They are inserted without Escaped and must therefore hold no characters special to
// HTML. Registry names and file extensions are typed into the text and do not follow by
// themselves.
void AddFiles(std::string& html) {
  html +=
      "<h2 id=\"files\">The user files and where they live</h2>\n"
      "<p>The plug-in keeps the user's tones, presets and options in files named by its registry file "
      "(<code>belvantine.reg</code> beside the plug-in): in the data set this builder writes they lie in the "
      "data folder itself.</p>\n"
      "<table><tr><th>registry value</th><th>file</th><th>what it holds</th></tr>\n"
      "<tr><td>UserPatch</td><td>" +
      std::string(CDataSetBuilder::kUserPatchFileName) +
      "</td><td>the 216 user tones</td></tr>\n"
      "<tr><td>UserRhythm</td><td>" +
      CDataSetBuilder::kUserRhythmFileName +
      "</td><td>the 36 user rhythm sets</td></tr>\n"
      "<tr><td>UserChorus</td><td>" +
      CDataSetBuilder::kUserChorusFileName +
      "</td><td>the chorus presets</td></tr>\n"
      "<tr><td>UserReverb</td><td>" +
      CDataSetBuilder::kUserReverbFileName +
      "</td><td>the reverb presets</td></tr>\n"
      "<tr><td>UserOption</td><td>" +
      CDataSetBuilder::kUserOptionFileName +
      "</td><td>the control change map and the four options</td></tr>\n"
      "</table>\n"
      "<p>The first instance reads them; the user tones and rhythm sets and the presets are written when the "
      "last instance closes, the options whenever an instance closes.</p>\n"
      "<p>Settings &gt; Files loads and saves, anywhere the user likes: user tones (<code>.btn</code>), "
      "performances (<code>.bpe</code>), reverb presets (<code>.brv</code>) and chorus presets "
      "(<code>.bch</code>); Settings &gt; Options the control change map (<code>.bcc</code>, with a text "
      "listing beside it). A load asks first; a save over a file that exists asks before it replaces it.</p>\n";
}

void AddOfflineHost(std::string& html) {
  html +=
      "<h2 id=\"offline\">The offline host</h2>\n"
      "<p><code>belvantine-render</code> plays a Standard MIDI File through the plug-in, as a host would, and "
      "writes a WAV file:</p>\n"
      "<pre>belvantine-render --registry FOLDER/belvantine.reg song.mid song.wav</pre>\n"
      "<p>It renders until the sound has died away; <code>--pairs</code> chooses the output pairs to write, "
      "<code>--rate</code> the sample rate (44100, 48000 or 96000). Run it without arguments for every "
      "option. It shows no editor and no question: a message it would ask goes to standard error with its "
      "default answer.</p>\n";
}

// Leaves the body element open; Html() closes it after the last section. The style named "keep"
// belongs to the framed note in Html() on what a session keeps.
constexpr const char* kHead =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>TALVEN Belvantine - Help</title>\n<style>\n"
    "body{font-family:'Liberation Sans',Arial,sans-serif;max-width:52em;margin:1.5em auto;padding:0 1em;"
    "color:#222;line-height:1.4}\n"
    "h1{color:#1a4f7a;border-bottom:3px solid #1a4f7a}h2{color:#1a4f7a;margin-top:1.6em}\n"
    "table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #bbb;padding:2px 8px;text-align:left}\n"
    "th{background:#e8eef4}.keep{background:#fff6dd;border:1px solid #e0c060;padding:.6em 1em}\n"
    "</style>\n</head>\n<body>\n";

}  // namespace

// Puts the page together in memory; no file is touched here. The introduction is fixed HTML and is
// not escaped.
std::string CHelpDocument::Html() {
  std::string html = kHead;
  html +=
      "<h1>TALVEN Belvantine</h1>\n"
      "<p>A 16-part multitimbral synthesizer of orchestra instruments for music hosts, as a VST 2 "
      "instrument, with eight outputs in four stereo pairs.</p>\n"
      "<ul>\n<li><a href=\"#panels\">The panels</a></li>\n<li><a href=\"#midi\">MIDI implementation</a></li>\n"
      "<li><a href=\"#files\">The user files and where they live</a></li>\n"
      "<li><a href=\"#offline\">The offline host</a></li>\n</ul>\n"
      "<div class=\"keep\"><p><b>What the host's session keeps:</b> nothing of the instrument. The plug-in "
      "hands the host no state, so a saved song brings back none of its parts, tones or effects.</p>\n"
      "<p><b>To keep a set-up</b>, save it as a performance file from Settings &gt; Files (the save button "
      "beside \"Performance\"), and load that file again when the song is opened. User tones and presets "
      "stay in the user files on their own.</p></div>\n"
      "<h2>Starting</h2>\n<p>Open the editor from the host. The mixer page shows the 16 parts; a click on a "
      "tone name chooses the part's tone, the buttons at the top right open the templates, output assign "
      "and the settings, and each part's EDIT button its own panel. Questions and messages appear in the "
      "editor's window and wait for an answer; Cancel or No changes nothing.</p>\n";
  // The order matches the list of links above. Each of these functions writes the heading with the
  // id its link points to, so leaving a call out leaves a link without a target.
  AddPanels(html);
  AddMidi(html);
  AddFiles(html);
  AddOfflineHost(html);
  html += "</body>\n</html>\n";
  return html;
}

// Replaces nothing until the folder exists and the page is complete. False means that the folder
// could not be made or that the file was not written.
bool CHelpDocument::Write(const std::string& dataFolder) {
  const std::string path = JoinPath(dataFolder, kFileName);
  std::error_code error;
  // The file name contains a subfolder, so the folder to make is "help" inside the data folder,
  // with any missing level above it. The error code form reports a failure instead of throwing.
  // Its return value is false for a folder that is there already, which is why the error is tested
  // and not the result.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return false;
  const std::string html = Html();
  // The length is passed along, so the file holds the text without a terminating zero.
  return WriteWholeFile(path, html.data(), html.size());
}
