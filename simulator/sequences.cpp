#include "sequences.h"

#include "log_line.h"
#include "scene.h"
#include "signals.h"

#include <FL/Enumerations.H>
#include <list>
#include <ostream>
#include <string>

namespace {

// The column the magazine's lids stand in.
constexpr int kMagazineLeft = 301;

bool spans(movepart& part, int left_at_most, int right_at_least) {
  return part.actual_first_xpos() <= left_at_most && part.actual_last_xpos() >= right_at_least;
}

// A box, its strip and the strip's lid: the carrier owns what it carries.
void delete_with_load(movepart* box) {
  movepart* strip = box->part_have_link();
  if (strip != nullptr) {
    movepart* lid = strip->part_have_link();
    if (lid != nullptr) {
      strip->unlink();
      delete lid;
    }
    box->unlink();
    delete strip;
  }
  delete box;
}

void delete_carried(movepart& head) {
  movepart* load = head.part_have_link();
  head.unlink();
  delete load;
}

void clear_belt(hbelt& belt) {
  // The belt's list is emptied before the parts go, so it never points at a deleted one.
  std::list<movepart*> boxes = belt.part_list();
  belt.supp_all_ppart();
  for (movepart* box : boxes) delete_with_load(box);
  belt.draw();
}

// Scans run over a copy: a step may change the belt's list.
template <class Test> movepart* last_box_where(hbelt& belt, Test test) {
  movepart* found = nullptr;
  for (movepart* box : std::list<movepart*>(belt.part_list()))
    if (test(*box)) found = box;
  return found;
}

// The retracted transfer head takes the magazine's lowest lid where it stands, and the
// stack rests on it: that lid is still stock, not a lid on its way to the suction pad.
// Deleted, the next one would drop onto the head and be taken and deleted in turn, for
// as long as "interv." is held, until the magazine is empty.
void return_stock_lid(scene& s) {
  movepart* lid = s.transfer_head.part_have_link();
  if (lid == nullptr || lid->actual_first_xpos() != kMagazineLeft) return;
  s.transfer_head.unlink();
  s.lid_magazine.push_front(lid);
}

}  // namespace

void box_feed(scene& s) {
  if (s.busy(69, 480) || s.busy(109, 480)) return;
  // Owned by the belts' keeper, the scene, until box removal or intervention.
  movepart* box = new movepart(s.part_registry, s.window(), s.background());
  box->add(50, 330, 50, 40, FL_YELLOW);
  box->add(50, 445, 50, 50, FL_YELLOW);
  s.feed_belt.add_ppart(box);
  box->draw();
}

void lid_feed(scene& s) {
  if (s.busy(301, 59)) return;
  s.add_magazine_lid(50);
  s.lid_magazine.back()->draw();
}

void lid_pickup(scene& s) {
  auto taken = s.lid_magazine.end();
  for (auto it = s.lid_magazine.begin(); it != s.lid_magazine.end(); ++it) {
    movepart* lid = *it;
    if (lid->actual_first_xpos() == kMagazineLeft && lid->actual_first_ypos() == 250 && !lid->is_linked()) {
      s.transfer_head.link(lid);
      taken = it;
    }
  }
  if (taken != s.lid_magazine.end()) s.lid_magazine.erase(taken);
}

void lid_handover(scene& s) {
  movepart* lid = s.transfer_head.part_have_link();
  if (lid == nullptr) return;
  // The pad must sit one pixel above the lid: touching it, it could not lift the lid.
  if (s.busy(400, 249) && lid->actual_first_xpos() >= 381 && s.suction_head.part_have_link() == nullptr) {
    log_line(s.log, "cap a ete decouple de poussoir_vt");
    log_line(s.log, "cap a ete couple a poussoir_vv");
    s.transfer_head.unlink();
    s.suction_head.link(lid);
  }
}

void lid_release(scene& s) {
  if (s.dropped_lid != nullptr && !s.dropped_lid->is_linked()) s.dropped_lid->fall();
  movepart* lid = s.suction_head.part_have_link();
  if (lid == nullptr) return;
  s.drop_lid(lid);
  log_line(s.log, "cap a ete decouple de poussoir_vv");
  s.suction_head.unlink();
  if (!s.busy(400, 330)) return;
  for (movepart* box : std::list<movepart*>(s.main_belt.part_list())) {
    movepart* strip = box->part_have_link();
    // One lid, one strip: a second strip would own the same lid, and a strip that
    // already holds a lid would orphan it.
    if (strip != nullptr && strip->part_have_link() == nullptr && spans(*box, 399, 401) &&
        s.dropped_lid != nullptr) {
      strip->link(lid);
      s.forget_dropped_lid();
      log_line(s.log, "ENCOLLAGE !");
    }
  }
}

void clear_line(scene& s) {
  if (s.dropped_lid != nullptr && !s.dropped_lid->is_linked()) {
    movepart* lid = s.dropped_lid;
    s.forget_dropped_lid();
    delete lid;
  }
  return_stock_lid(s);
  intervention(s.transfer_head, s.suction_head, s.feed_belt, s.main_belt);
}

void intervention(movepart& transfer_head, movepart& suction_head, hbelt& feed_belt,
                  hbelt& main_belt) {
  delete_carried(transfer_head);
  delete_carried(suction_head);
  clear_belt(feed_belt);
  clear_belt(main_belt);
}

void belt_transfer(scene& s) {
  movepart* box = last_box_where(s.feed_belt, [](movepart& b) { return b.actual_last_xpos() >= 230; });
  if (box == nullptr) return;
  log_line(s.log, "TRANSFERT");
  s.feed_belt.supp_ppart(box);
  box->moveredraw(1.0, 0.0);
  s.main_belt.add_ppart(box);
}

void box_removal(scene& s) {
  movepart* box = last_box_where(s.main_belt, [](movepart& b) { return b.actual_first_xpos() >= 556; });
  if (box == nullptr) return;
  log_line(s.log, " DESTRUCTION");
  s.main_belt.supp_ppart(box);
  delete_with_load(box);
}

void glue_deposit(scene& s, int& colle) {
  if (!s.busy(310, 470) || !commanded(out_DEPOSE)) {
    colle = 0;
    return;
  }
  for (movepart* box : std::list<movepart*>(s.main_belt.part_list())) {
    if (!spans(*box, 309, 311) || box->part_have_link() != nullptr) continue;
    // Owned by the box from now on.
    movepart* strip = new movepart(s.part_registry, s.window(), s.background());
    strip->add(box->actual_first_xpos() + 5, 327, 40, 3, FL_GREEN);
    box->link(strip);
    strip->draw();
    colle = 1;
    log_line(s.log, "PREPARATION COLLE");
  }
}
