// The words the inspector uses for each kind of frame fault.
#include <gtest/gtest.h>

#include "frame_fault_text.hpp"

namespace {

using trevane::FrameFault;
using trevane::FrameField;

// Works from a table: each row pairs a hand-built fault with its whole sentence, so any change of
// wording, number base or quoting shows up here.
TEST(FaultText, NamesFieldPlaceExpectedAndFound) {
  struct Case {
    // Filled in the order field, offset, expected, found. An empty found value means there was no
    // byte or exact size to report: it reads "end of file" for the start mark but "more" for the
    // maximum size.
    FrameFault fault;
    const char* text;
  };
  // Each row spells out Case because the loop deduces the list's type from its elements.
  for (const Case& c : {
           // Marks and checksum digits show printable bytes quoted with their hex value, others as
           // hex alone: '~' gives '~' (0x7E), 0x7F just 0x7F. Sizes and lengths are decimal, and
           // size faults omit the offset.
           Case{{FrameField::start_mark, 0, 'X', std::nullopt},
                "start mark at offset 0: expected 'X' (0x58), found end of file"},
           Case{{FrameField::start_mark, 0, 'X', 0x0A}, "start mark at offset 0: expected 'X' (0x58), found 0x0A"},
           Case{{FrameField::minimum_size, 0, 7, 5}, "size: expected at least 7 bytes, found 5"},
           Case{{FrameField::length_field, 1, 14, 15},
                "length field at offset 1: expected 14 (the real payload length), found 15"},
           Case{{FrameField::checksum_mark, 18, '$', '#'},
                "checksum mark at offset 18: expected '$' (0x24), found '#' (0x23)"},
           Case{{FrameField::checksum_high, 19, '=', '<'},
                "checksum digit (high half) at offset 19: expected '=' (0x3D), found '<' (0x3C)"},
           Case{{FrameField::checksum_low, 20, '3', 0xFF},
                "checksum digit (low half) at offset 20: expected '3' (0x33), found 0xFF"},
           Case{{FrameField::end_mark, 21, '>', ' '}, "end mark at offset 21: expected '>' (0x3E), found ' ' (0x20)"},
           // The last printable byte and the first one past it.
           Case{{FrameField::end_mark, 21, '>', '~'}, "end mark at offset 21: expected '>' (0x3E), found '~' (0x7E)"},
           Case{{FrameField::end_mark, 21, '>', 0x7F}, "end mark at offset 21: expected '>' (0x3E), found 0x7F"},
           Case{{FrameField::maximum_size, 0, 270, 271}, "size: expected at most 270 bytes, found 271"},
           Case{{FrameField::maximum_size, 0, 270, std::nullopt}, "size: expected at most 270 bytes, found more"},
           Case{{FrameField::payload_byte, 8, 0x7F, 0x80},
                "payload byte at offset 8: expected 7-bit ASCII (at most 0x7F), found 0x80"},
       }) {
    EXPECT_EQ(sondrel::inspect::fault_text(c.fault), c.text);
  }
}

}  // namespace
