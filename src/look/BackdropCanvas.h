#pragma once

#include <QIcon>
#include <QWidget>

// A canvas that shows a backdrop picture at its own size in its top-left corner and draws nothing else.
class BackdropCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit BackdropCanvas(QWidget* parent = nullptr);

    const QIcon& backdrop() const { return m_backdrop; }
    // Repaints only when the picture changes, so an owner may set it from its own paint handler.
    void setBackdrop(const QIcon& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_backdrop;
};
