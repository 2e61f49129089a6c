/*
 * Pins down how the in-memory Program Manager behaves, since other tests use it in place of a real
 * one. Command text goes in through ProgmanExecute, and the outcome is read from a one-line
 * summary of each group and from the lines the model emits. Two tests go below that and call the
 * DDE-style functions directly, to check which transactions are accepted and how wrong use of
 * handles is counted.
 */
#include "help/testing/ModelProgman.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/ProgramGroup.h"

namespace mixora {
namespace {

using testing::ModelProgman;
using Lines = std::vector<std::string>;

class ModelProgmanTest : public ::testing::Test {
 protected:
  ModelProgmanTest() {
    progman.emit = [this](const std::string& line) { events.push_back(line); };
    progman.Initialize(&instance, APPCMD_CLIENTONLY);
  }
  // The count is read after Uninitialize, so each test of this fixture also proves that its own
  // calls, the closing one included, used handles properly.
  ~ModelProgmanTest() override {
    progman.Uninitialize(instance);
    EXPECT_EQ(progman.misuses(), 0);
  }

  bool Send(const std::string& text) { return ProgmanExecute(progman, instance, text.c_str()); }

  // The groups as "Group: title = command line | ..." lines, the active one marked.
  Lines State() const {
    Lines lines;
    for (const auto& group : progman.groups()) {
      // The active group is recognised by its address, so at most one line gets the star.
      std::string line = (&group == progman.ActiveGroup() ? "*" : "") + group.name + ":";
      for (const auto& item : group.items) line += " " + item.title + " = " + item.commandLine + " |";
      lines.push_back(line);
    }
    return lines;
  }

  ModelProgman progman;
  DdeInstance instance = 0;
  Lines events;
};

TEST_F(ModelProgmanTest, NamesMatchWithoutRegardToCase) {
  EXPECT_TRUE(Send("[CreateGroup(Mixora)][AddItem(/a\\Mixora1.exe,Kid's Mixora)]"));
  EXPECT_TRUE(Send("[CREATEGROUP(mIXORA)]"));
  EXPECT_TRUE(Send("[replaceitem(KID'S MIXORA)]"));
  // The group keeps the spelling it was first made with, and the second CreateGroup has not added
  // another.
  EXPECT_EQ(State(), Lines{"*Mixora:"});
}

TEST_F(ModelProgmanTest, AnAddItemAfterAReplaceItemTakesItsPlace) {
  ASSERT_TRUE(Send("[CreateGroup(G)][AddItem(a,A)][AddItem(b,B)][AddItem(c,C)]"));
  EXPECT_TRUE(Send("[ReplaceItem(B)]"));
  EXPECT_TRUE(Send("[AddItem(b2,B)]"));
  // The place is used once; later items go to the end.
  EXPECT_TRUE(Send("[AddItem(d,D)]"));
  // B went from between A and C, and its successor lands there. Had the place been kept for later,
  // D would stand before C.
  EXPECT_EQ(State(), Lines{"*G: A = a | B = b2 | C = c | D = d |"});
}

TEST_F(ModelProgmanTest, ReplaceItemFailsWithoutSuchAnItemInTheActiveGroup) {
  EXPECT_FALSE(Send("[ReplaceItem(A)]"));  // no active group yet
  ASSERT_TRUE(Send("[CreateGroup(G)][AddItem(a,A)][CreateGroup(H)]"));
  EXPECT_FALSE(Send("[ReplaceItem(A)]"));  // A is in G, H is active
  // Only ReplaceItem removes an item: two AddItems make two.
  EXPECT_TRUE(Send("[AddItem(x,A)][AddItem(y,a)]"));
  EXPECT_EQ(State(), (Lines{"G: A = a |", "*H: A = x | a = y |"}));
}

TEST_F(ModelProgmanTest, CommandsRunInOrderUpToTheFirstFailure) {
  // G stays although the string as a whole fails: what ran before the failure is not undone, and H
  // is not reached.
  EXPECT_FALSE(Send("[CreateGroup(G)][ReplaceItem(none)][CreateGroup(H)]"));
  EXPECT_EQ(State(), Lines{"*G:"});
}

TEST_F(ModelProgmanTest, UnknownAndMalformedCommandsFailAndChangeNothing) {
  ASSERT_TRUE(Send("[CreateGroup(G)][AddItem(a,A)]"));
  const char* const texts[] = {
      "[DeleteGroup(G)]",  "[CreateGroup]",     "[CreateGroup()]", "[CreateGroup(a,b,c)]",
      "[AddItem(x)]",      "[AddItem(x,y,z)]",  "[AddItem(,y)]",   "[AddItem(x,)]",
      "[ReplaceItem(A,B)]", "[ReplaceItem]",    "CreateGroup(H)",  "[CreateGroup(H)",
      "",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(Send(text)) << text;
    // Checked after each text, so that a command which both fails and changes something is caught
    // at the text that did it.
    EXPECT_EQ(State(), Lines{"*G: A = a |"}) << text;
  }
}

TEST_F(ModelProgmanTest, EmitsEveryTransactionAndEveryFailedConnect) {
  Send("[CreateGroup(\"a\\b\")]");
  Send("[Nope]");
  progman.present = false;
  EXPECT_FALSE(Send("[CreateGroup(G)]"));
  // The digit at the end is the result. Quotes and backslashes in the text are escaped, so "a\b"
  // appears as \"a\\b\". A failed connect has no text to show.
  EXPECT_EQ(events, (Lines{"dde \"[CreateGroup(\\\"a\\\\b\\\")]\" 1", "dde \"[Nope]\" 0", "dde-connect-failed"}));
}

TEST_F(ModelProgmanTest, TakesOnlyTerminatedTextExecutesOnTheProgmanTopic) {
  const DdeString progmanName = progman.CreateStringHandle(instance, "progman", CP_WINANSI);
  const DdeString other = progman.CreateStringHandle(instance, "PROGMAN2", CP_WINANSI);
  EXPECT_EQ(progman.Connect(instance, other, other), 0u);
  // A known service is not enough; the topic must match as well, here in any case but not with
  // extra characters.
  EXPECT_EQ(progman.Connect(instance, progmanName, other), 0u);
  const DdeConversation conversation = progman.Connect(instance, progmanName, progmanName);
  ASSERT_NE(conversation, 0u);
  // The text has 16 characters and sizeof gives 17 with the zero byte, so one less is exactly the
  // unterminated length.
  const char text[] = "[CreateGroup(G)]";
  uint32_t status = 0;
  // The length must take in the zero byte; format and type must be an execute of text.
  EXPECT_EQ(progman.ClientTransaction(text, sizeof text - 1, conversation, CF_TEXT, XTYP_EXECUTE, 1000, &status), 0u);
  EXPECT_EQ(progman.ClientTransaction(text, sizeof text, conversation, 2, XTYP_EXECUTE, 1000, &status), 0u);
  EXPECT_EQ(progman.ClientTransaction(text, sizeof text, conversation, CF_TEXT, 0x20B0, 1000, &status), 0u);
  EXPECT_TRUE(State().empty());
  EXPECT_EQ(progman.ClientTransaction(text, sizeof text, conversation, CF_TEXT, XTYP_EXECUTE, 1000, &status), 1u);
  EXPECT_EQ(State(), Lines{"*G:"});
  progman.Disconnect(conversation);
  progman.FreeStringHandle(instance, progmanName);
  progman.FreeStringHandle(instance, other);
}

// The call-order tests lean on the model noticing a client that uses a handle
// it ended or never had.
TEST(ModelProgmanMisuse, CountsUsesOfEndedAndUnknownHandles) {
  ModelProgman progman;
  DdeInstance instance = 0;
  progman.Initialize(&instance, APPCMD_CLIENTONLY);
  const DdeString name = progman.CreateStringHandle(instance, "PROGMAN", CP_WINANSI);
  const DdeConversation conversation = progman.Connect(instance, name, name);
  ASSERT_NE(conversation, 0u);
  EXPECT_EQ(progman.misuses(), 0);
  progman.Disconnect(conversation);
  progman.Disconnect(conversation);
  progman.FreeStringHandle(instance, name);
  progman.FreeStringHandle(instance, name);
  uint32_t status = 0;
  // The length of 4 takes in the zero byte, so the ended conversation is what makes this call
  // fail.
  EXPECT_EQ(progman.ClientTransaction("[X]", 4, conversation, CF_TEXT, XTYP_EXECUTE, 1000, &status), 0u);
  progman.Uninitialize(instance);
  progman.Uninitialize(instance + 100);
  // The four are the second Disconnect, the second FreeStringHandle, the transaction on the ended
  // conversation and the Uninitialize of an instance that was not handed out.
  EXPECT_EQ(progman.misuses(), 4);
}

}  // namespace
}  // namespace mixora
