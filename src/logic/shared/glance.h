#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "logic/shared/session.h"
#include "platform/program_port.h"
#include "platform/text_layer.h"

namespace vd {

// What the glance is read from: the place the logic is at, the paint size it has taken (0 before
// one), the work segment's brush cells and the text layer that shows the prompt.
struct GlanceSources {
  Place place = Place::kTitle;
  int paintSize = 0;
  bool awaitingAnswer = false;  // the machine waits for a typed answer
  std::span<const uint8_t> segment;
  const TextLayer* text = nullptr;
};

// The glance, from the tables in glance.cpp. A prompt whose text the table does not know shows
// as its screen's name alone.
PainterGlance painterGlance(const GlanceSources& sources);

// One row of the tables, for a host that shows them all (the page's help).
struct GlancePlace {
  Place place;
  const char* screen;    // its name in the glance
  const char* line;      // what the glance says there (none: the brush, or the prompt's meaning)
  bool readsKeysItself;  // its own key waits are no prompt (the tile editor)
};
struct GlancePrompt {
  const char* shown;    // the prompt as the text layer shows it, UTF-8
  const char* meaning;  // what it asks, in English
};
std::span<const GlancePlace> glancePlaces();
std::span<const GlancePrompt> glancePrompts();
// Both tables as JSON, for the page: {"places": [{"screen", "line"}...], "prompts": [{"shown",
// "meaning"}...]}; a place without a line shows the brush or the prompt's meaning.
std::string glanceTableJson();

}  // namespace vd
