// Desktop services for the editor's tests: dialogs are answered from queues and everything
// the editor shows or starts is recorded.
#pragma once

#include <QColor>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "PlatformServices.h"

namespace tandel::testing {

// One record per ShowMessage call; buttons default to Ok like a plain message.
struct ShownMessage {
    QString text;
    QString caption;
    MessageIcon icon;
    MessageButtons buttons = MessageButtons::Ok;
};

// Each dialog method logs every argument it was given into the matching public list, then answers
// from the front of its own queue. An empty queue gives the cancelled or default answer, so tests
// queue only the answers they care about.
class FakeServices : public PlatformServices {
public:
    // Logs the filter and returns the next queued path, or an empty string when none is queued.
    QString OpenFileName(QWidget*, const QString& filter) override {
        openFilters << filter;
        return take(openAnswers);
    }
    QString SaveFileName(QWidget*, const QString& title, const QString& filter,
                         const QString& extension) override {
        saveTitles << title;
        saveFilters << filter;
        saveExtensions << extension;
        return take(saveAnswers);
    }
    QString FolderName(QWidget*, const QString& title, const QString& start,
                       const QStringList& places) override {
        folderTitles << title;
        folderStarts << start;
        folderPlaces.push_back(places);
        return take(folderAnswers);
    }
    // Records the whole message, then answers from messageAnswers; with nothing queued it returns
    // kMessageOk, so an unanswered question gets the Ok answer.
    int ShowMessage(QWidget*, const QString& text, const QString& caption, MessageIcon icon,
                    MessageButtons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        if (messageAnswers.empty()) {
            return kMessageOk;
        }
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // Counts every prompt and answers kSavePromptNo when no answer is queued, so a window closed
    // in TearDown or replaced in a test gets that answer by default.
    int SavePrompt(QWidget*) override {
        ++prompts;
        if (promptAnswers.empty()) {
            return kSavePromptNo;
        }
        const int answer = promptAnswers.front();
        promptAnswers.pop_front();
        return answer;
    }
    // Starting a program and opening a page are only recorded and always report success.
    bool StartProgram(const QString& program, const QString& parameters) override {
        started << program;
        startedParameters << parameters;
        return true;
    }
    bool OpenWebPage(const QString& address) override {
        webPages << address;
        return true;
    }
    QString ChooseItem(QWidget*, const QString& title, const QString&, const QStringList& items,
                       int current) override {
        choiceTitles << title;
        choiceItems.push_back(items);
        choiceCurrents.push_back(current);
        return take(choiceAnswers);
    }
    // A default-constructed QColor is invalid, so until a test sets pickedColour the pick looks
    // like no colour chosen.
    QColor PickColour(QWidget*) override { return pickedColour; }
    // Logs every position read, then defers to `screen`, which paints the whole screen white
    // unless a test swaps it.
    QColor ScreenPixel(QPoint globalPosition) override {
        screenReads.push_back(globalPosition);
        return screen(globalPosition);
    }

    // Only the texts, in the order shown, for tests that filter or join them.
    QStringList messageTexts() const {
        QStringList texts;
        for (const ShownMessage& m : messages) {
            texts << m.text;
        }
        return texts;
    }

    // Each queue is consumed from the front, one entry per call of its method.
    std::deque<QString> openAnswers, saveAnswers, folderAnswers, choiceAnswers;
    std::deque<int> promptAnswers, messageAnswers;
    QStringList openFilters, saveTitles, saveFilters, saveExtensions, folderTitles, folderStarts,
        choiceTitles;
    std::vector<QStringList> folderPlaces, choiceItems;
    std::vector<int> choiceCurrents;
    std::vector<ShownMessage> messages;
    int prompts = 0;
    QStringList started, startedParameters, webPages;
    QColor pickedColour;
    std::function<QColor(QPoint)> screen = [](QPoint) { return QColor(Qt::white); };
    std::vector<QPoint> screenReads;

private:
    // Shared by the string-answer dialogs: pops the front answer, or returns an empty string for a
    // cancelled dialog.
    static QString take(std::deque<QString>& answers) {
        if (answers.empty()) {
            return {};  // the dialog was cancelled
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace tandel::testing
