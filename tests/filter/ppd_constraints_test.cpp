// The PPD's constraint lines against the rule table, through libcups as the
// print dialogs of other applications read them: every pair the rules give
// is a conflict for ppdConflicts and cupsGetConflicts, cupsResolveConflicts
// resolves it to the grayed-out option's neutral choice, and neither the
// PPD's defaults nor a print from any preset conflicts.
#include "filter/constraint_lines.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <set>

#include "filter/filter_ppd.h"
#include "filter/job_choices.h"
#include "panel_tables/rule_logic.h"
#include "support/test_env.h"

namespace ZR_NS::test {
namespace {

class ShippedPPDConstraints : public testing::Test {
 protected:
  void SetUp() override {
    ppd_ = openPPD(generatedPPDPath());
    ASSERT_TRUE(ppd_) << generatedPPDPath();
    rules_ = ruleConstraints(ppd_.get());
    ppdMarkDefaults(ppd_.get());
  }
  OpenPPD ppd_;
  std::vector<RuleConstraints> rules_;
};

// The pairs the rule table gives, and why the others give none: the rules
// whose targets another client can leave at a choice of no effect.
TEST_F(ShippedPPDConstraints, HoldEveryPairTheRulesGive) {
  std::set<int> withPairs;
  int pairs = 0;
  for (const RuleConstraints& rc : rules_) {
    if (!rc.pairs.empty()) withPairs.insert(rc.rule);
    pairs += int(rc.pairs.size());
    EXPECT_TRUE(!rc.pairs.empty() || !rc.leftOut.empty()) << "rule " << rc.rule;
  }
  EXPECT_EQ(rules_.size(), size_t(kCstRuleCount));
  EXPECT_EQ(withPairs, (std::set<int>{4, 8, 12, 13, 14, 16}));
  EXPECT_EQ(pairs, 13);
}

TEST_F(ShippedPPDConstraints, MarkEachPairAsAConflictAndResolveIt) {
  for (const RuleConstraints& rc : rules_) {
    for (const ConstraintPair& p : rc.pairs) {
      const std::string pair = "*" + p.conditionKeyword + " " + p.conditionChoice + " *" +
                               p.targetKeyword + " " + p.targetChoice;
      ppdMarkDefaults(ppd_.get());
      ppdMarkOption(ppd_.get(), p.targetKeyword.c_str(), p.targetChoice.c_str());
      ppdMarkOption(ppd_.get(), p.conditionKeyword.c_str(), p.conditionChoice.c_str());
      EXPECT_GT(ppdConflicts(ppd_.get()), 0) << pair;
      // The flags that print dialogs show as a conflict on both options.
      EXPECT_TRUE(ppdFindOption(ppd_.get(), p.conditionKeyword.c_str())->conflicted) << pair;
      EXPECT_TRUE(ppdFindOption(ppd_.get(), p.targetKeyword.c_str())->conflicted) << pair;
      cups_option_t* others = nullptr;
      const int count = cupsGetConflicts(ppd_.get(), p.conditionKeyword.c_str(),
                                         p.conditionChoice.c_str(), &others);
      EXPECT_STREQ(cupsGetOption(p.targetKeyword.c_str(), count, others), p.targetChoice.c_str())
          << pair;
      cupsFreeOptions(count, others);

      // Choosing the condition's choice as a dialog does: the target gives way.
      cups_option_t* resolved = nullptr;
      int resolvedCount = 0;
      EXPECT_EQ(cupsResolveConflicts(ppd_.get(), p.conditionKeyword.c_str(),
                                     p.conditionChoice.c_str(), &resolvedCount, &resolved),
                1)
          << pair;
      EXPECT_STREQ(cupsGetOption(p.targetKeyword.c_str(), resolvedCount, resolved),
                   p.resolverChoice.c_str())
          << pair;
      cupsFreeOptions(resolvedCount, resolved);
    }
  }
}

// The jobs the panel prints from its presets with the Color Options face's
// choices that rules read, and the same choices as another dialog shows them
// over the PPD's defaults: no conflict.
TEST_F(ShippedPPDConstraints, LeaveThePresetsAndTheDefaultsWithoutAConflict) {
  ppdMarkDefaults(ppd_.get());
  EXPECT_EQ(ppdConflicts(ppd_.get()), 0);
  const JobChoices defaults = panelChoicesOf(ppd_.get(), {});
  int jobs = 0;
  for (const char* preset : {"Standard", "Photo", "Presentation"}) {
    for (const char* gray : {"False", "True"}) {
      for (const char* economy : {"False", "True"}) {
        for (const char* edge : {"Off", "Light", "Medium", "Strong"}) {
          JobChoices job = defaults;
          job["VXQuickColor"] = preset;
          job["VXColorAsGray"] = gray;
          job["VXEconoMode"] = economy;
          job["VXEdgeType"] = edge;
          for (const JobChoices& shown : {job, finalPanelChoices(ppd_.get(), job)}) {
            ppdMarkDefaults(ppd_.get());
            for (const auto& [keyword, choice] : shown) {
              ppdMarkOption(ppd_.get(), keyword.c_str(), choice.c_str());
            }
            EXPECT_EQ(ppdConflicts(ppd_.get()), 0)
                << preset << " gray " << gray << " economy " << economy << " edge " << edge;
            ++jobs;
          }
        }
      }
    }
  }
  EXPECT_EQ(jobs, 96);
}

TEST(ShippedPPD, IsTheSourcePPDWithItsGeneratedBlockAndPassesCupstestppd) {
  EXPECT_EQ(readFile(generatedPPDPath()), readFile(examplePPDPath()));
  OpenPPD ppd = openPPD(examplePPDPath());
  ASSERT_TRUE(ppd);
  std::string again;
  ASSERT_TRUE(
      replaceConstraintBlock(readFile(examplePPDPath()), constraintBlock(ppd.get()), &again));
  EXPECT_EQ(again, readFile(examplePPDPath()));
  const RunResult r = runProgram({"/usr/bin/cupstestppd", "-W", "all", "-R",
                                  std::string(ZR_BINARY_DIR) + "/cups-root", generatedPPDPath()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST(ConstraintBlock, ReplacesOnlyTheMarkedLines) {
  const std::string before = "*PPD-Adobe: \"4.3\"\n*% x\n";
  const std::string after = "*% after\n";
  std::string result;
  EXPECT_TRUE(replaceConstraintBlock(
      before + kGeneratedBegin + "\n*old\n" + kGeneratedEnd + "\n" + after, "NEW\n", &result));
  EXPECT_EQ(result, before + "NEW\n" + after);
  EXPECT_FALSE(replaceConstraintBlock(before + after, "NEW\n", &result));
  EXPECT_FALSE(replaceConstraintBlock(before + kGeneratedBegin + "\n", "NEW\n", &result));
}

}  // namespace
}  // namespace ZR_NS::test
