// What happens to boxes and lids beyond the plain motion of jacks and belts. Each
// step runs at a fixed place of the cycle and logs its events on the scene's log.
#pragma once

class hbelt;
class movepart;
class scene;

// "piece": a box at the left end of the feed belt, unless the place is taken.
void box_feed(scene& s);
// "couvercle": a lid at the top of the magazine, unless the last one is still there.
void lid_feed(scene& s);
// With the transfer jack fully in, the lid lying on its head is taken by the head.
void lid_pickup(scene& s);
// Suction on: the suction pad takes the lid the transfer head holds under it.
void lid_handover(scene& s);
// Suction off: the suction pad lets its lid go, onto glue if there is some below.
void lid_release(scene& s);
// "interv." held: the loose lid, the lid pushed out by the transfer head, the lid on the
// suction pad and every box with its glue and lid are removed; the magazine keeps its
// lids, the lowest one included even while the retracted transfer head holds it.
void clear_line(scene& s);
void intervention(movepart& transfer_head, movepart& suction_head, hbelt& feed_belt,
                  hbelt& main_belt);
// A box that reached the end of the feed belt goes onto the main belt.
void belt_transfer(scene& s);
// A box at the end of the main belt leaves the line with its glue and lid.
void box_removal(scene& s);
// The box under the nozzle receives a strip of glue; sets the sensor `colle`, which
// keeps its value in a cycle that neither clears nor glues.
void glue_deposit(scene& s, int& colle);
