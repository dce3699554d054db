#pragma once

#include <QColor>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWidget>

class QCalendarWidget;
class QToolButton;
class TextBoxDate;

class CasellaData final : public QLineEdit
{
    Q_OBJECT
public:
    explicit CasellaData(TextBoxDate *padre);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    TextBoxDate *m_padre;
    // The focus came with a click: that click keeps what entering selected, as Tab does.
    bool m_entrataDaClic = false;
    // The text before the digits typed since the cursor was last placed: what a date too long
    // for the mask falls back to.
    QString m_primaDelleCifre;
    // Since the last digit refused: the rest of the same typed date is refused with it.
    QElapsedTimer m_rifiuto;
};

// The date field: a masked box "__/__/____", a calendar button at its right and a drop-down
// calendar (the button or F4) that writes the picked date back into the box.
class TextBoxDate final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE setText USER true)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool KeyboardOpenCalendar MEMBER KeyboardOpenCalendar)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE setButtonWidth)

public:
    explicit TextBoxDate(QWidget *parent = nullptr);

    QString Text() const;
    // A value that is not a date empties the box to the mask.
    void setText(const QString &t);
    QDate data() const;
    QColor BackColor() const;
    void setBackColor(const QColor &c);
    int ButtonWidth() const; // twips
    void setButtonWidth(int twips);
    bool calendarioAperto() const;
    void apriCalendario();

    bool KeyboardOpenCalendar = true;

    QLineEdit *casella() const { return txtData; }
    QCalendarWidget *calendario() const { return dpCalendar; }

signals:
    void Change();
    // A Change that alters the date shown: none for a key or a rewrite that leaves it as it was.
    void ValoreCambiato();
    void KeyDown(int *codice, int shift);

protected:
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    friend class CasellaData;
    bool tasto(QKeyEvent *e);
    void chiudiCalendario(bool conData);
    QString valore() const;

    CasellaData *txtData;
    QToolButton *cmdCalendar;
    QWidget *m_popup;
    QCalendarWidget *dpCalendar;
    QString m_valore;
};

// The date check of a date field's validation: "Data errata." and the text selected.
bool VerificaData(QWidget *campo, bool &annulla);
bool VerificaDataCampo(QWidget *campo);
bool VerificaOra(QWidget *campo);
