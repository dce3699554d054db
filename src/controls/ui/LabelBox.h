/*
 * Stores the fill and border settings of a caption box and schedules a repaint whenever one is
 * set, while text, text colour, alignment and the caption's enabled state are forwarded to a child
 * label. The look is also exposed as Qt properties, which can be set by name.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A framed caption: a text over a rectangle whose background and border can be set.
class LabelBox final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE setBorderWidth)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)

public:
    explicit LabelBox(QWidget *parent = nullptr);

    QString Caption() const;
    void setCaption(const QString &c);
    QColor BackColor() const { return m_sfondo; }
    void setBackColor(const QColor &c)
    {
        m_sfondo = c;
        update();
    }
    QColor ForeColor() const;
    void setForeColor(const QColor &c);
    QColor BorderColor() const { return m_bordo; }
    void setBorderColor(const QColor &c)
    {
        m_bordo = c;
        update();
    }
    int BorderWidth() const { return m_spessore; }
    void setBorderWidth(int w)
    {
        // A negative width becomes 0, which paintEvent treats as no border.
        m_spessore = qMax(0, w);
        update();
    }
    int BorderStyle() const { return m_stileBordo; } // 0 none, 1 solid, 2 dash, 3 dot
    void setBorderStyle(int s)
    {
        // Stored unchecked: paintEvent draws a solid line for any value but 0, 2 and 3.
        m_stileBordo = s;
        update();
    }
    int BackStyle() const { return m_stileSfondo; } // 0 transparent, 1 opaque
    void setBackStyle(int s)
    {
        // Only 1 fills the box; with any other value the fill is skipped.
        m_stileSfondo = s;
        update();
    }
    int Alignment() const; // 0 left, 1 right, 2 centre
    void setAlignment(int a);
    // The caption's own enabled state (a new control starts with it off).
    bool etichettaAbilitata() const;
    // Acts on the label only, so a box with its caption off still emits Click.
    void setEtichettaAbilitata(bool a);
    void Refresh() { update(); }
    QLabel *etichetta() const { return lblLabel; }

signals:
    // Emitted for any mouse button, since the release handler does not look at which one it was.
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    // Owned by the box as its Qt child; callers of etichetta() must not delete it.
    QLabel *lblLabel;
    // Taken from the palette once, at construction, so later palette changes do not reach it.
    QColor m_sfondo;
    QColor m_bordo = QColor(0x80, 0x80, 0x80);
    int m_spessore = 1;
    int m_stileBordo = 1;
    int m_stileSfondo = 1;
};
