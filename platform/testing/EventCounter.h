#pragma once
// Counts the events of one type that reach an object, without taking them: how
// often a surface was painted, whether a key press went further.

#include <QEvent>
#include <QObject>

namespace platform::testing {

class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}

    int count = 0;

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_)
            ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

}  // namespace platform::testing
