#pragma once

#include "platform/error/ComError.h"
#include "platform/ui/FormAccess.h"
#include "platform/ui/ScreenFit.h"

#include <QVariantMap>
#include <memory>
#include <vector>

namespace qensys::test {

// A control whose properties live in a map, in twips; a property it lacks raises, like a
// control without a position.
class FakeControl : public FormControl {
public:
    FakeControl(QString typeName, QVariantMap initial)
        : type(std::move(typeName)), properties(std::move(initial)) {}

    QString typeName() const override { return type; }
    // Raises for a name the map lacks, so a caller can tell that a control has no such position.
    QVariant property(const QString& name) const override {
        if (!properties.contains(name)) {
            raiseFormError(FormError::NotSupported, name);
        }
        return properties.value(name);
    }
    // Refuses unknown names, so the utility can only change properties a control started with,
    // never add new ones.
    void setProperty(const QString& name, const QVariant& value) override {
        if (!properties.contains(name)) {
            raiseFormError(FormError::NotSupported, name);
        }
        properties[name] = value;
    }
    // Reads without raising for the test's own checks, giving 0 for an absent name.
    double number(const QString& name) const { return properties.value(name).toDouble(); }

    QString type;
    QVariantMap properties;
};

// A form whose outer size keeps a fixed frame around its inner size.
class FakeForm : public FormAccess {
public:
    // Twips added to each inner dimension: an inner width of 6000 means Width 6120.
    static constexpr double Frame = 120;

    // Starts at Left 0, Top 0, not minimised; the size properties come from setInner.
    FakeForm(double innerWidth, double innerHeight) {
        properties = {{QStringLiteral("Caption"), QStringLiteral("订单 录入")},
                      {QStringLiteral("Left"), 0.0},
                      {QStringLiteral("Top"), 0.0},
                      {QStringLiteral("WindowState"), FormWindowState::Normal}};
        setInner(innerWidth, innerHeight);
    }

    // Writes all four size properties together so that Width and ScaleWidth never disagree.
    void setInner(double width, double height) {
        properties[QStringLiteral("ScaleWidth")] = width;
        properties[QStringLiteral("ScaleHeight")] = height;
        properties[QStringLiteral("Width")] = width + Frame;
        properties[QStringLiteral("Height")] = height + Frame;
    }
    // Returns the same shared control it stores, so changes made through controls() are visible to
    // the caller.
    std::shared_ptr<FakeControl> add(const QString& type, QVariantMap controlProperties) {
        items.push_back(std::make_shared<FakeControl>(type, std::move(controlProperties)));
        return items.back();
    }
    double number(const QString& name) const { return properties.value(name).toDouble(); }

    // Raises for an absent name, like the controls, which the broken-form cases rely on.
    QVariant property(const QString& name) const override {
        if (!properties.contains(name)) {
            raiseFormError(FormError::NotSupported, name);
        }
        return properties.value(name);
    }
    // Width 6120 becomes an inner width of 6000 with the height kept. Any other name is stored,
    // even a new one.
    void setProperty(const QString& name, const QVariant& value) override {
        if (name == QLatin1String("Width")) {
            setInner(value.toDouble() - Frame, number(QStringLiteral("ScaleHeight")));
        } else if (name == QLatin1String("Height")) {
            setInner(number(QStringLiteral("ScaleWidth")), value.toDouble() - Frame);
        } else {
            properties[name] = value;
        }
    }
    // Builds new Handles on each call, in the order the controls were added.
    std::vector<std::unique_ptr<FormControl>> controls() const override {
        std::vector<std::unique_ptr<FormControl>> result;
        for (const auto& item : items) {
            result.push_back(std::make_unique<Handle>(item));
        }
        return result;
    }
    // The screen is 19200 x 14400 twips, the sizes the centring test divides.
    double screenWidth() const override { return 19200; }
    double screenHeight() const override { return 14400; }
    // The whole screen is available.
    void keepOnScreen() override {
        // Rounds the form's rectangle to whole numbers and passes it, with the whole screen, to
        // ScreenFit::fitted. It then stores the returned position and takes the frame off the
        // returned size.
        const QRect place = ScreenFit::fitted(
            QRect(qRound(number(QStringLiteral("Left"))), qRound(number(QStringLiteral("Top"))),
                  qRound(number(QStringLiteral("Width"))), qRound(number(QStringLiteral("Height")))),
            QRect(0, 0, qRound(screenWidth()), qRound(screenHeight())));
        properties[QStringLiteral("Left")] = double(place.left());
        properties[QStringLiteral("Top")] = double(place.top());
        setInner(place.width() - Frame, place.height() - Frame);
    }

    // Public so that tests can set WindowState or inspect sizes directly.
    QVariantMap properties;
    std::vector<std::shared_ptr<FakeControl>> items;

private:
    // What the utility gets for a control: the shared fake behind it.
    class Handle : public FormControl {
    public:
        // Each Handle is owned by the caller's vector while sharing the fake behind it, so
        // dropping the vector leaves the fake in place.
        explicit Handle(std::shared_ptr<FakeControl> target) : m_target(std::move(target)) {}
        QString typeName() const override { return m_target->typeName(); }
        QVariant property(const QString& name) const override { return m_target->property(name); }
        void setProperty(const QString& name, const QVariant& value) override {
            m_target->setProperty(name, value);
        }

    private:
        std::shared_ptr<FakeControl> m_target;
    };
};

} // namespace qensys::test
