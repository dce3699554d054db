/*
 * Paints an optional fill and border itself and leaves the text to a child label laid out on top.
 * Text, text colour and alignment live in the label alone and are read back from it, while
 * paintEvent reads the fill and border members at each repaint. The label lets mouse events
 * through, so the box receives them and turns them into its own signals.
 */
#include "controls/ui/LabelBox.h"

#include "core/ui/ControlliForm.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

LabelBox::LabelBox(QWidget *parent)
    : QWidget(parent)
    , lblLabel(new QLabel(QStringLiteral("lblLabel"), this))
    , m_sfondo(palette().color(QPalette::Window))
{
    setProperty(ProprietaComposito, QStringLiteral("etichetta"));
    setObjectName(QStringLiteral("LabelBox"));
    lblLabel->setObjectName(QStringLiteral("lblLabel"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(3, 2, 3, 2);
    l->addWidget(lblLabel);
    lblLabel->setWordWrap(true);
    setAlignment(2);
    lblLabel->setEnabled(false);
    lblLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString LabelBox::Caption() const
{
    return lblLabel->text();
}
void LabelBox::setCaption(const QString &c)
{
    lblLabel->setText(c);
}

QColor LabelBox::ForeColor() const
{
    return lblLabel->palette().color(QPalette::WindowText);
}

void LabelBox::setForeColor(const QColor &c)
{
    QPalette p = lblLabel->palette();
    p.setColor(QPalette::WindowText, c);
    lblLabel->setPalette(p);
}

int LabelBox::Alignment() const
{
    // The flags also carry AlignVCenter, so the horizontal bits are tested one at a time.
    const auto a = lblLabel->alignment();
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

void LabelBox::setAlignment(int a)
{
    // Values other than 1 and 2 mean left: after setAlignment(7), Alignment() returns 0.
    lblLabel->setAlignment((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

bool LabelBox::etichettaAbilitata() const
{
    return lblLabel->isEnabled();
}
void LabelBox::setEtichettaAbilitata(bool a)
{
    lblLabel->setEnabled(a);
}

void LabelBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_stileSfondo == 1)
        p.fillRect(rect(), m_sfondo);
    if (m_stileBordo != 0 && m_spessore > 0) {
        QPen pen(m_bordo, m_spessore);
        pen.setStyle(m_stileBordo == 2 ? Qt::DashLine : m_stileBordo == 3 ? Qt::DotLine : Qt::SolidLine);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        // A pen is centred on its path, so the rectangle is inset by half the width, and by one
        // more at right and bottom when the width is odd. Width 3 on a box 100 wide gives m = 1
        // and a right edge at 98, covering pixels 97 to 99.
        const int m = m_spessore / 2;
        p.drawRect(rect().adjusted(m, m, -m - (m_spessore % 2), -m - (m_spessore % 2)));
    }
}

void LabelBox::mouseReleaseEvent(QMouseEvent *e)
{
    // Releasing outside the box after pressing in it emits nothing.
    if (rect().contains(e->position().toPoint()))
        emit Click();
}

// Qt sends another release after this event, so a double click gives Click, DblClick, Click.
void LabelBox::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DblClick();
}
