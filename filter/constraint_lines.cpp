/*
 * Turns the panel's gray-out rules into the *cupsUIConstraints and *cupsUIResolver lines of a PPD,
 * and puts them into the PPD's text between two marks. ruleConstraints collects the jobs the
 * presets can give, pairs the choices that make a rule's condition hold with the target's
 * non-neutral choices, and drops a condition's pairs when such a job already contains one of them.
 * constraintBlock prints what remains, with the reasons for what was left out, and
 * replaceConstraintBlock works on text alone. Building the jobs resets the marked choices of the
 * caller's ppd to the defaults.
 */
#include "filter/constraint_lines.h"

#include <set>
#include <string_view>

#include "filter/job_choices.h"
#include "panel_tables/option_bindings.h"
#include "panel_tables/preset_table.h"
#include "panel_tables/rule_logic.h"

namespace ZR_NS {

namespace {

// Choices that switch an option's effect off or leave it to the printer;
// the first three are libcups's own.
bool isNeutral(std::string_view choice) {
  return choice == "None" || choice == "Off" || choice == "False" || choice == "Auto";
}

// The constraint value a choice gives the option's control.
int32_t valueOfChoice(const PanelOptionBinding& binding, const ppd_option_t* option, int index) {
  // Pop-up values count from 1, so the choice at index 2 compares as 3. For a check box the
  // position does not matter: "True" is 1 and any other choice is 0.
  if (binding.checkBox) return std::string_view(option->choices[index].choice) == "True" ? 1 : 0;
  return index + 1;
}

JobChoices defaultChoices(ppd_file_t* ppd) {
  ppdMarkDefaults(ppd);
  return panelChoicesOf(ppd, {});
}

// The choices the panel's presets give: every preset with every choice of
// the options the rules read that no preset sets, over the PPD's defaults,
// both as another client's dialog shows them (the advanced options at their
// defaults) and as the job reaches the printer (the preset applied).
struct PanelJob {
  JobChoices choices;
  const char* seen;  // who holds the choices
};

// The number of jobs is a product: 5 presets with two varied options of 2 and 3 choices give 30
// starts and, with two views of each, 60 jobs.
std::vector<PanelJob> panelJobs(ppd_file_t* ppd) {
  const JobChoices defaults = defaultChoices(ppd);
  std::vector<PanelJob> jobs;
  std::set<std::string> presetSet;
  for (const PresetRow& row : kPresetTable) {
    if (const PanelOptionBinding* b = bindingForOutlet(row.outlet)) presetSet.insert(b->ppdKey);
  }
  const PanelOptionBinding* quickColor = bindingForOutlet("menu_QuickColor");
  std::set<std::string> varied;
  for (int32_t rule = 0; const CstRule* r = cstRuleAt(rule); ++rule) {
    for (int i = 0; i < r->conditionCount && r->conditions; ++i) {
      if (bIsConditionEnd(r->conditions[i])) break;
      const PanelOptionBinding* b = bindingForIdentifier(r->conditions[i].identifier);
      // Quick color is left out because the presets themselves vary it, and options a preset sets
      // because their values follow from it. Requiring the option in the PPD lets the loop over
      // varied use it without a null check.
      if (b && b != quickColor && !presetSet.count(b->ppdKey) && ppdFindOption(ppd, b->ppdKey)) {
        varied.insert(b->ppdKey);
      }
    }
  }
  std::vector<JobChoices> starts;
  for (int16_t preset = 0; preset < kPresetCount; ++preset) {
    ppd_option_t* option = ppdFindOption(ppd, quickColor->ppdKey);
    // The preset number is used as the index of the PPD's choice, so both must be in the same
    // order. Without the option there are no starts and no jobs, and then no pair is dropped for
    // appearing in one.
    if (option == nullptr || preset >= option->num_choices) break;
    JobChoices start = defaults;
    start[quickColor->ppdKey] = option->choices[preset].choice;
    starts.push_back(start);
  }
  // Each round replaces the starts with one copy per choice of this option, so after the last
  // round they hold every combination.
  for (const std::string& keyword : varied) {
    std::vector<JobChoices> more;
    ppd_option_t* option = ppdFindOption(ppd, keyword.c_str());
    for (const JobChoices& start : starts) {
      for (int i = 0; i < option->num_choices; ++i) {
        JobChoices job = start;
        job[keyword] = option->choices[i].choice;
        more.push_back(job);
      }
    }
    starts = std::move(more);
  }
  for (const JobChoices& start : starts) {
    // As another dialog shows it before printing, and as the printer gets it.
    jobs.push_back({start, "another dialog shows"});
    jobs.push_back({finalPanelChoices(ppd, start), "the panel prints"});
  }
  return jobs;
}

// The conditions whose results the logic list joins by OR (each alone makes
// the rule hold); false for a list that also joins by AND.
bool orTerms(const CstRule& rule, std::vector<int>* terms) {
  // Condition 0 is a term without being named in the logic list. With three conditions, tokens 1
  // and 2 give the terms 0, 1 and 2, while a token of 3 adds nothing. A rule without conditions
  // gives true and no terms.
  terms->clear();
  const int count =
      rule.conditionCount < kCstMaxConditions ? rule.conditionCount : kCstMaxConditions;
  if (count > 0) terms->push_back(0);
  for (int i = 0; rule.logic && i < kCstMaxLogicTokens && rule.logic[i] != kCstEnd; ++i) {
    const int32_t token = rule.logic[i];
    if (token == kCstAnd) return false;
    // A result slot beyond the rule's conditions reads as false.
    if (token > 0 && token < count) terms->push_back(token);
  }
  return true;
}

}  // namespace

// Gives one entry per rule, in rule order, even when it has no pairs; a null ppd gives an empty
// list. An entry can hold both pairs and reasons, because the terms are judged one by one.
std::vector<RuleConstraints> ruleConstraints(ppd_file_t* ppd) {
  std::vector<RuleConstraints> all;
  if (ppd == nullptr) return all;
  const std::vector<PanelJob> jobs = panelJobs(ppd);
  for (int32_t rule = 0; const CstRule* r = cstRuleAt(rule); ++rule) {
    RuleConstraints rc;
    rc.rule = rule;
    bool graysOut = false;
    for (int i = 0; i < r->optionCount && r->options; ++i)
      graysOut |= r->options[i].code == kCstGrayOut;
    const PanelOptionBinding* target = bindingForIdentifier(r->target.identifier);
    ppd_option_t* targetOption = target ? ppdFindOption(ppd, target->ppdKey) : nullptr;
    std::vector<int> terms;
    if (!graysOut) {
      rc.leftOut.push_back("it grays nothing out");
    } else if (targetOption == nullptr) {
      rc.leftOut.push_back(std::string(r->target.identifier) + " edits no option of the PPD");
    } else if (!orTerms(*r, &terms)) {
      rc.leftOut.push_back("its conditions are joined by AND");
    }
    std::vector<std::string> targetChoices;
    const char* resolver = nullptr;
    for (int i = 0; targetOption && i < targetOption->num_choices; ++i) {
      const char* choice = targetOption->choices[i].choice;
      if (!isNeutral(choice)) {
        targetChoices.push_back(choice);
      } else if (resolver == nullptr) {
        // The first neutral choice becomes the resolver and later ones are only skipped: from
        // Auto, Off and Light the resolver is Auto and Light is the one choice that can conflict.
        resolver = choice;
      }
    }
    if (rc.leftOut.empty() && resolver == nullptr) {
      rc.leftOut.push_back(std::string(target->ppdKey) + " has no neutral choice to resolve to");
      terms.clear();
    }
    for (int term : terms) {
      const CstCondition& c = r->conditions[term];
      const PanelOptionBinding* subject = bindingForIdentifier(c.identifier);
      ppd_option_t* subjectOption = subject ? ppdFindOption(ppd, subject->ppdKey) : nullptr;
      if (subjectOption == nullptr) {
        rc.leftOut.push_back(std::string(c.identifier) + " edits no option of the PPD");
        // Terms joined by OR each make the rule hold alone, so skipping one leaves the pairs of
        // the others valid.
        continue;
      }
      if (subject == target) {
        rc.leftOut.push_back(std::string(target->ppdKey) + " is its own condition");
        continue;
      }
      std::vector<ConstraintPair> pairs;
      for (int i = 0; i < subjectOption->num_choices; ++i) {
        bool holds = false;
        // The return value tells whether the comparison could be made and holds its result, so a
        // choice counts only when both are true.
        if (!bCompareCstValues(c.code, valueOfChoice(*subject, subjectOption, i), c.value,
                               &holds) ||
            !holds) {
          continue;
        }
        for (const std::string& t : targetChoices) {
          // All pairs of a term share one name, with the condition's index in it. Two matching
          // choices against three target choices give six pairs named, say, Rule4Condition0.
          pairs.push_back({"Rule" + std::to_string(rule) + "Condition" + std::to_string(term),
                           subject->ppdKey, subjectOption->choices[i].choice, target->ppdKey, t,
                           resolver});
        }
      }
      // A term is kept or dropped as a whole: the first pair found in a job becomes the reason,
      // and none of the term's pairs is written.
      std::string printed;
      for (const ConstraintPair& p : pairs) {
        for (const PanelJob& job : jobs) {
          const auto a = job.choices.find(p.conditionKeyword),
                     b = job.choices.find(p.targetKeyword);
          // A job that lacks either keyword cannot match, so it never causes a pair to be dropped.
          if (a != job.choices.end() && b != job.choices.end() && a->second == p.conditionChoice &&
              b->second == p.targetChoice) {
            printed = std::string(job.seen) + " *" + p.conditionKeyword + " " + p.conditionChoice +
                      " with *" + p.targetKeyword + " " + p.targetChoice;
            break;
          }
        }
        if (!printed.empty()) break;
      }
      if (!printed.empty()) {
        rc.leftOut.push_back(printed);
      } else {
        rc.pairs.insert(rc.pairs.end(), pairs.begin(), pairs.end());
      }
    }
    all.push_back(std::move(rc));
  }
  return all;
}

// The block carries both marks and ends with a newline, which is what replaceConstraintBlock needs
// to find and replace it again on the next run.
std::string constraintBlock(ppd_file_t* ppd) {
  std::string block = std::string(kGeneratedBegin) + "\n";
  block +=
      "*% A rule that grays out an option while others have some choices gives the pairs of\n"
      "*% choices that conflict, resolved by the grayed-out option's neutral choice. A pair that\n"
      "*% a preset gives, in the job or in another dialog before an advanced option is touched,\n"
      "*% is no conflict. The presets and the rules that set a value reach every job through\n"
      "*% the filter.\n";
  for (const RuleConstraints& rc : ruleConstraints(ppd)) {
    const CstRule* r = cstRuleAt(rc.rule);
    block += "*% Rule " + std::to_string(rc.rule) + " (" + r->target.identifier + ")";
    if (rc.pairs.empty()) block += ": no constraint";
    block += "\n";
    for (const std::string& why : rc.leftOut) block += "*%   left out: " + why + "\n";
    std::set<std::string> resolved;
    for (const ConstraintPair& p : rc.pairs) {
      block += "*cupsUIConstraints " + p.name + ": \"*" + p.conditionKeyword + " " +
               p.conditionChoice + " *" + p.targetKeyword + " " + p.targetChoice + "\"\n";
    }
    for (const ConstraintPair& p : rc.pairs) {
      // Six pairs under one name give six constraint lines but one resolver line. The first pair
      // can speak for all, since a rule has one target and one resolver choice.
      if (!resolved.insert(p.name).second) continue;
      block +=
          "*cupsUIResolver " + p.name + ": \"*" + p.targetKeyword + " " + p.resolverChoice + "\"\n";
    }
  }
  block += std::string(kGeneratedEnd) + "\n";
  return block;
}

// Returns false and leaves result untouched when a mark is missing or the first begin mark is not
// at the start of a line.
bool replaceConstraintBlock(const std::string& text, const std::string& block,
                            std::string* result) {
  const size_t begin = text.find(kGeneratedBegin);
  if (begin == std::string::npos || (begin > 0 && text[begin - 1] != '\n')) return false;
  const size_t endMark = text.find(kGeneratedEnd, begin);
  if (endMark == std::string::npos) return false;
  size_t end = text.find('\n', endMark);
  // The rest of the end mark's line goes too, as the new block brings its own newline. An end mark
  // on a last line without one takes the text to its end.
  end = end == std::string::npos ? text.size() : end + 1;
  *result = text.substr(0, begin) + block + text.substr(end);
  return true;
}

}  // namespace ZR_NS
