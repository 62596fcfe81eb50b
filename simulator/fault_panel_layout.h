// Where the teacher's panel puts its rows, in the window's coordinates. Narrow enough to
// stand beside the line's 940-pixel window on a 1600-pixel screen, tall rather than
// wide. The tests click and read pixels at these places too.
#pragma once

namespace fault_panel_layout {

constexpr int margin = 8;
constexpr int row_height = 20;
constexpr int heading_height = 22;
constexpr int caption_width = 58;
// The three choices of a sensor's or an actuator's row, from the left.
constexpr int choice_widths[3] = {62, 84, 84};
constexpr int width = margin + caption_width + choice_widths[0] + choice_widths[1] + choice_widths[2] + margin;

constexpr int sensor_rows = 18;
constexpr int actuator_rows = 13;
// The slowed parts and the magazine, two toggles a row.
constexpr int part_toggles = 8;
constexpr int toggles_per_row = 2;
constexpr int part_caption_width = 70;
constexpr int part_toggle_width = 74;

constexpr int sensors_top = margin + heading_height;
constexpr int actuators_top = sensors_top + sensor_rows * row_height + heading_height;
constexpr int parts_top = actuators_top + actuator_rows * row_height + heading_height;
constexpr int clear_top = parts_top + (part_toggles / toggles_per_row) * row_height + margin;
constexpr int clear_height = 26;
constexpr int height = clear_top + clear_height + margin;

// A row's caption and its first choice; each choice follows the one before it.
constexpr int sensor_row_y(int row) { return sensors_top + row * row_height; }
constexpr int actuator_row_y(int row) { return actuators_top + row * row_height; }
constexpr int choice_x(int choice) {
  int x = margin + caption_width;
  for (int c = 0; c < choice; ++c) x += choice_widths[c];
  return x;
}

// The slowed parts in their order (transfert ... amenee), then the magazine.
constexpr int part_caption_x(int toggle) {
  return margin + (toggle % toggles_per_row) * (part_caption_width + part_toggle_width);
}
constexpr int part_toggle_x(int toggle) { return part_caption_x(toggle) + part_caption_width; }
constexpr int part_row_y(int toggle) { return parts_top + (toggle / toggles_per_row) * row_height; }

}  // namespace fault_panel_layout
