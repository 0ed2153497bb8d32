/*
 * Keeps a registry of screen-reader descriptions keyed by class name, and installs once an
 * accessibility factory that wraps each widget of a registered class in an interface applying its
 * description. describeToScreenReaders fills the registry. The toolkit calls the factory when it
 * builds a widget's accessible interface. announceValueChange sends value events only while
 * assistive technology is active.
 */
#include "ui/ScreenReader.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace
{

QHash<QString, ScreenReaderDescription> &descriptions()
{
    // A function-local static is built on first use, so describing a class works whenever it is
    // called, even during static initialisation.
    static QHash<QString, ScreenReaderDescription> all;
    return all;
}

class DescribedWidget : public QAccessibleWidget
{
public:
    DescribedWidget(QWidget *widget, ScreenReaderDescription description)
        : QAccessibleWidget(widget, description.role)
        , description_(std::move(description))
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Both flags are set only for read-only text; every other state bit comes from the base
        // interface.
        if (description_.readOnlyText) {
            state.readOnly = true;
            state.multiLine = true;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = description_.text ? description_.text(*widget(), kind) : QString();
        // An empty own text falls back to the toolkit's, so a describer can return an empty string
        // for the kinds it does not cover.
        return own.isEmpty() ? QAccessibleWidget::text(kind) : own;
    }

private:
    ScreenReaderDescription description_;
};

QAccessibleInterface *describedWidgetFactory(const QString &className, QObject *object)
{
    const auto found = descriptions().constFind(className);
    // Null for an unregistered class or a non-widget lets the toolkit build its usual interface.
    if (found == descriptions().cend() || !object || !object->isWidgetType())
        return nullptr;
    return new DescribedWidget(static_cast<QWidget *>(object), *found);
}

} // namespace

void describeToScreenReaders(const char *className, const ScreenReaderDescription &description)
{
    // The lambda runs once per process, so only the first description installs the factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(describedWidgetFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    const QString name = QLatin1String(className);
    // A later description of the same class is ignored.
    if (!descriptions().contains(name))
        descriptions().insert(name, description);
}

void announceValueChange(QWidget *widget, const QString &value)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(widget, value);
    QAccessible::updateAccessibility(&changed);
}
