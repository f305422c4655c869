/*
 * Runs a script line by line. Each line gets its own step object, whose first word picks a member
 * function from a table, and that function takes its arguments from the remaining words in order.
 * Steps act on one shared session, so each starts from the stage that the last one left. An
 * expectation that does not hold throws, and the first failure ends the script with the script's
 * name and the line number in front of its message.
 */
#include "replay/script.h"

#include <algorithm>
#include <map>

#include "app/game.h"
#include "replay/audit.h"
#include "replay/finder.h"
#include "replay/monkey.h"
#include "replay/moves.h"
#include "replay/words.h"
#include "stage/text.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

// What a value is expected to be: "5", "!= 5", ">= 5" or "<= 5".
class Condition {
public:
    explicit Condition(Words& words) {
        for (const char* relation : {"!=", ">=", "<="}) {
            // Once a relation is found, the first test keeps a second one from being skipped.
            if (relation_.empty() && words.skip(relation)) {
                relation_ = relation;
            }
        }
        // An ordering needs a number, while equality takes either kind of value.
        value_ = relation_.empty() || relation_ == "!=" ? words.value() : Value(words.number());
    }

    bool holdsFor(const Value& found) const {
        if (relation_.empty() || relation_ == "!=") {
            // Stricter than the game's own comparison: a text never equals a number.
            return (found.isText() == value_.isText() && found == value_) == relation_.empty();
        }
        // A text fails both orderings, whatever digits it holds.
        return found.isNumber() && (relation_ == ">=" ? found >= value_ : found <= value_);
    }

    void check(const std::string& subject, const Value& found) const {
        if (!holdsFor(found)) {
            // The relation becomes part of what was expected, as in "expected coins >= 5, found
            // 3".
            throw StepFailure(subject + " " + relation_ + (relation_.empty() ? "" : " ") + spelled(value_),
                              spelled(found));
        }
    }

private:
    std::string relation_;
    Value value_;
};

// One line of a script. Each member function is a step, and takes its arguments from `words`.
struct Step {
    Session& session;
    // Taking a word uses it up, so a step must read its arguments in the order in which the script
    // gives them.
    Words words;
    std::ostream& out;

    void run();

    std::string fieldName() { return words.word("a field"); }
    std::string path() { return words.word("a path"); }

    void home() { goHome(session); }
    void tick() { session.tick(words.count()); }
    void tapClip() { tap(session, path()); }
    void release() { session.release(); }
    void background() { session.stage().setActive(false); }
    void foreground() { session.stage().setActive(true); }
    void restart() { session.restart(); }
    void tree() { out << treeText(session.stage().root()); }

    void wait() {
        const std::string name = fieldName();
        const Condition condition(words);
        // A condition that already holds costs no frame. The check after the loop throws only if
        // the wait ran out.
        for (int frames = 0; frames < longestWait && !condition.holdsFor(session.field(name)); ++frames) {
            session.tick();
        }
        condition.check("within " + std::to_string(longestWait) + " frames " + name, session.field(name));
    }

    void press() {
        // Braces evaluate from left to right, so the first number is x and the second y. A path
        // presses the middle of the clip's box, even if another clip covers it.
        session.press(words.nextIsNumber() ? Point{words.number(), words.number()}
                                           : clipNamed(session, path()).stageBounds().centre());
    }

    void typeText() {
        // Read in a statement of its own, because the order in which a call evaluates its
        // arguments is not fixed.
        const std::string where = path();
        type(session, where, words.text());
    }

    void key() {
        static const std::map<std::string, Event> keys{
            {"back", Event::backKey}, {"menu", Event::menuKey}, {"enter", Event::enterKey}};
        const std::string name = words.word("a key");
        if (!keys.contains(name)) {
            throw StepFailure("back, menu or enter", name);
        }
        session.stage().key(keys.at(name));
    }

    void set() {
        const std::string name = fieldName();
        session.field(name) = words.value();
    }

    void print() {
        const std::string name = fieldName();
        const Value& value = session.field(name);
        out << name << ' ' << value << '\n';
    }

    void call() {
        const std::string name = words.word("an operation");
        bool known = false;
        // `known` carries the answer out of the function that the stage runs.
        session.stage().run([&] { known = callOperation(session.root(), name); });
        if (!known) {
            throw StepFailure("an operation " + name, "none");
        }
    }

    void expect() {
        const std::string name = fieldName();
        Condition(words).check(name, session.field(name));
    }

    void expectStored() {
        const std::string name = words.word("a key");
        Condition(words).check("stored " + name, session.stored(name));
    }

    void expectText() {
        Clip& clip = clipNamed(session, path());
        const TextField* field = textIn(clip);
        if (field == nullptr) {
            // textIn() looks among hidden clips too, so this means that there is no text field at
            // all, not even a hidden one.
            throw StepFailure("a text in " + pathOf(clip), "none");
        }
        Condition(words).check("the text of " + pathOf(*field), field->text());
    }

    void expectFrame() {
        const Clip& clip = clipNamed(session, path());
        Condition(words).check(pathOf(clip) + " on frame", clip.frame());
    }

    void expectShown() {
        // A missing clip fails as well, in clipNamed().
        if (const Clip& clip = clipNamed(session, path()); !clip.shown()) {
            throw StepFailure(pathOf(clip) + " shown", "it hidden");
        }
    }

    void expectHidden() {
        // A clip that does not exist counts as hidden, so a misspelt path passes this step.
        if (const Clip* clip = findClip(session.stage().root(), path()); clip != nullptr && clip->shown()) {
            throw StepFailure(pathOf(*clip) + " hidden", "it shown");
        }
    }

    void shot() {
        const std::filesystem::path file = words.word("a file");
        // Words after the file name are the width and height of a window. Without them the
        // session's default picture is saved.
        if (!savePng(words.empty() ? session.picture() : session.windowPicture(windowSize()), file)) {
            throw StepFailure("to write " + file.string(), "that it cannot be written");
        }
    }

    QSize windowSize() {
        constexpr int largest = 8192;
        const int width = words.count();
        const int height = words.count();
        // The smaller side is held against the lower limit and the larger against the upper, so 0
        // x 600 and 600 x 9000 are both refused.
        if (std::min(width, height) < 1 || std::max(width, height) > largest) {
            throw StepFailure("a width and a height of 1 to " + std::to_string(largest) + " pixels",
                              std::to_string(width) + " x " + std::to_string(height));
        }
        return {width, height};
    }

    void auditStage() {
        const std::vector<std::string> faults = audit(session.stage());
        // Gathers the faults into one failure, so a single run shows them all.
        std::string list;
        for (const std::string& fault : faults) {
            list += "\n  " + fault;
        }
        if (!faults.empty()) {
            throw StepFailure("no faults", std::to_string(faults.size()) + ":" + list);
        }
    }

    void monkeyAbout() {
        // Uses the default painting, a small picture after every 100 acts. The set lists the
        // screens in ascending order.
        const std::set<int> screens = monkey(session, words.count());
        out << "screens reached:";
        for (const int screen : screens) {
            out << ' ' << screen;
        }
        out << '\n';
    }
};

void Step::run() {
    // Built once and shared by all steps. A new step needs a member function without parameters
    // and an entry here.
    static const std::map<std::string, void (Step::*)()> steps{
        {"home", &Step::home},
        {"tick", &Step::tick},
        {"wait", &Step::wait},
        {"tap", &Step::tapClip},
        {"press", &Step::press},
        {"release", &Step::release},
        {"type", &Step::typeText},
        {"key", &Step::key},
        {"background", &Step::background},
        {"foreground", &Step::foreground},
        {"restart", &Step::restart},
        {"set", &Step::set},
        {"print", &Step::print},
        {"call", &Step::call},
        {"expect", &Step::expect},
        {"expect-stored", &Step::expectStored},
        {"expect-text", &Step::expectText},
        {"expect-frame", &Step::expectFrame},
        {"expect-shown", &Step::expectShown},
        {"expect-hidden", &Step::expectHidden},
        {"shot", &Step::shot},
        {"tree", &Step::tree},
        {"audit", &Step::auditStage},
        {"monkey", &Step::monkeyAbout},
    };
    // An empty line is no step, but play() still counts it.
    if (words.empty()) {
        return;
    }
    const std::string name = words.word("a step");
    if (!steps.contains(name)) {
        throw StepFailure("a step", name);
    }
    (this->*steps.at(name))();
    // Must follow the step, which has by then taken its own arguments.
    words.end();
}

}  // namespace

void play(Session& session, std::string_view script, const std::string& name, std::ostream& out) {
    int number = 0;
    for (const std::string_view line : split(script, '\n')) {
        // Counted before the step runs, so that the first line is 1, as in an editor.
        ++number;
        try {
            // The step's words are read inside the try, so a failure to understand an argument
            // gets the line number too.
            Step{session, Words(line), out}.run();
        } catch (const StepFailure& failure) {
            throw StepFailure(name + ":" + std::to_string(number) + ": " + failure.what());
        }
    }
}

}  // namespace marovelle
