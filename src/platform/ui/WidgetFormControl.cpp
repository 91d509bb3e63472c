/*
 * Wraps one named QObject of a form as a control with a type name and properties. Tag always reads
 * and writes as a string. Left, Top, Width and Height map to the widget's box in twips, and any
 * other name reaches a declared or existing dynamic Qt property of that name. Writing a geometry
 * value also stores the exact twips on the widget, so a later read returns the value that was set
 * rather than its pixel rounding.
 */
#include "platform/ui/WidgetFormControl.h"

#include "platform/error/ComError.h"
#include "platform/ui/FormAccess.h"
#include "platform/ui/LineControl.h"

#include <QMetaClassInfo>
#include <QWidget>
#include <optional>

namespace qensys {

namespace {

enum class Edge { Left, Top, Width, Height };

std::optional<Edge> edgeOf(const QString& name) {
    if (name == QLatin1String("Left")) {
        return Edge::Left;
    }
    if (name == QLatin1String("Top")) {
        return Edge::Top;
    }
    if (name == QLatin1String("Width")) {
        return Edge::Width;
    }
    if (name == QLatin1String("Height")) {
        return Edge::Height;
    }
    return std::nullopt;
}

int pixelsOf(const QWidget& widget, Edge edge) {
    switch (edge) {
    case Edge::Left:
        return widget.x();
    case Edge::Top:
        return widget.y();
    case Edge::Width:
        return widget.width();
    case Edge::Height:
        return widget.height();
    }
    return 0;
}

// Where the exact twips of a geometry value that fell between pixels are kept.
QByteArray exactName(const QString& name) {
    // The prefix keeps the stored twips apart from the control's own properties, with one entry
    // for each geometry name.
    return "qensysTwips" + name.toLatin1();
}

} // namespace

WidgetFormControl::WidgetFormControl(QObject* object) : m_object(object) {}

QString WidgetFormControl::typeNameOf(const QObject& object) {
    const QMetaObject* meta = object.metaObject();
    // A TypeName class info declared on the class takes precedence over the C++ class name.
    const int info = meta->indexOfClassInfo("TypeName");
    if (info >= 0) {
        return QString::fromLatin1(meta->classInfo(info).value());
    }
    const QString name = QString::fromLatin1(meta->className());
    // Without it, the class name minus any namespace: "qensys::LineControl" gives "LineControl",
    // and a plain name gets lastIndexOf -1, so mid(0) keeps it whole.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString WidgetFormControl::typeName() const {
    return typeNameOf(object());
}

QObject& WidgetFormControl::object() const {
    if (m_object.isNull()) {
        // The object may have been deleted since the control list was taken, and the QPointer then
        // reads null.
        raiseFormError(ErrorNumber::ObjectNotSet, QStringLiteral("control"));
    }
    return *m_object;
}

// The widget whose geometry a name reaches, or nullptr when the name is no geometry name. Lines
// have ends instead of a box.
QWidget* WidgetFormControl::geometryWidget(const QString& name) const {
    if (!edgeOf(name)) {
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(&object());
    // On a non-widget object or a line, a geometry name raises NotSupported rather than returning
    // nullptr.
    if (widget == nullptr || qobject_cast<LineControl*>(widget) != nullptr) {
        raiseFormError(FormError::NotSupported, name);
    }
    return widget;
}

QVariant WidgetFormControl::property(const QString& name) const {
    QObject& target = object();
    if (name == QLatin1String("Tag")) {
        // An unset Tag converts to an empty string.
        return target.property("Tag").toString();
    }
    if (QWidget* widget = geometryWidget(name)) {
        const int pixels = pixelsOf(*widget, *edgeOf(name));
        const QVariant exact = widget->property(exactName(name));
        // The stored twips are returned only while they still round to the current pixels. For
        // example, 100 twips stored and the widget at x 7 (qRound(100/15) = 7) reads 100; if a
        // layout has since moved it to 20, the read gives 300.
        if (exact.isValid() && qRound(exact.toDouble() / TwipsPerPixel) == pixels) {
            return exact.toDouble();
        }
        return pixels * TwipsPerPixel;
    }
    const QByteArray key = name.toLatin1();
    // Only declared properties and existing dynamic properties are readable; any other name raises
    // rather than yielding an invalid variant.
    if (target.metaObject()->indexOfProperty(key.constData()) < 0 &&
        !target.dynamicPropertyNames().contains(key)) {
        raiseFormError(FormError::NotSupported, name);
    }
    return target.property(key.constData());
}

void WidgetFormControl::setProperty(const QString& name, const QVariant& value) {
    QObject& target = object();
    if (name == QLatin1String("Tag")) {
        target.setProperty("Tag", value.toString());
        return;
    }
    if (QWidget* widget = geometryWidget(name)) {
        const Edge edge = *edgeOf(name);
        // twips keeps the exact value for the read-back check, while pixels drives the geometry.
        const double twips = formNumber(value);
        const int pixels = formPixels(value);
        if ((edge == Edge::Width || edge == Edge::Height) && pixels < 0) {
            raiseFormError(FormError::InvalidValue, name);
        }
        // Starts from the current box so only the named edge changes: moveLeft and moveTop keep
        // the size, setWidth and setHeight keep the top-left corner.
        QRect box = widget->geometry();
        switch (edge) {
        case Edge::Left:
            box.moveLeft(pixels);
            break;
        case Edge::Top:
            box.moveTop(pixels);
            break;
        case Edge::Width:
            box.setWidth(pixels);
            break;
        case Edge::Height:
            box.setHeight(pixels);
            break;
        }
        widget->setGeometry(box);
        // Stored after setGeometry; property() trusts it only while it still rounds to the
        // widget's pixels.
        widget->setProperty(exactName(name), twips);
        return;
    }
    const QByteArray key = name.toLatin1();
    const int index = target.metaObject()->indexOfProperty(key.constData());
    // Setting a name that is neither declared nor already dynamic would create a new dynamic
    // property, so such a name is refused first.
    if (index < 0 && !target.dynamicPropertyNames().contains(key)) {
        raiseFormError(FormError::NotSupported, name);
    }
    // A declared property that cannot take the value makes setProperty return false.
    if (!target.setProperty(key.constData(), value)) {
        raiseFormError(FormError::InvalidValue, name);
    }
}

} // namespace qensys
