#pragma once

#include "controls/EntrataNumerica.h"

#include <QColor>
#include <QLineEdit>
#include <QWidget>

class BoxNumerico;

// The inner box of a numeric control: it hands every key and focus change to its control.
class CasellaNumerica final : public QLineEdit
{
    Q_OBJECT

public:
    explicit CasellaNumerica(BoxNumerico *box);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    BoxNumerico *m_box;
    bool m_entrataDaClic = false;
};

// A typed number: amounts (ValutaBox), prices (PrezzoBox), quantities (QuantitàBox) and
// exchange rates (CambioBox). With `Decimali` above 0 the box edits key by key and always
// holds exactly that many decimals; with 0 it takes digits and a leading minus and regroups
// by thousands. The window reads and writes `text`.
class BoxNumerico : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE setText USER true)
    Q_PROPERTY(int Decimali READ Decimali WRITE setDecimali)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)

public:
    BoxNumerico(TipoBoxNumerico tipo, QWidget *parent);

    TipoBoxNumerico tipo() const { return m_tipo; }
    QString Text() const { return txtValuta->text(); }
    void setText(const QString &t);
    int Decimali() const { return m_decimali; }
    void setDecimali(int d) { m_decimali = qMax(0, d); }
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int n);
    QColor BackColor() const;
    void setBackColor(const QColor &c);
    int Alignment() const;
    void setAlignment(int a); // 0 left, 1 right, 2 centre
    int SelStart() const;
    int SelLength() const;
    void setSelezione(int inizio, int lunghezza);

    QString Valuta;
    QString Valuta2;
    int Decimali2 = 0;

    QLineEdit *casella() const { return txtValuta; }

signals:
    void Change();
    // A Change that alters the number: none for the box's own reformatting ("0" to "0,00").
    void ValoreCambiato();
    // After the box's own handling, with the code as it left it (0: used or refused).
    void KeyPress(int *codice);
    void KeyDown(int *codice, int shift);
    void Click();
    void DblClick();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    friend class CasellaNumerica;
    bool tasto(QKeyEvent *e);
    // A pasted character through the box's key entry; Control+X's deletion.
    void digita(int codice);
    void cancellaSelezione();
    void entrata();
    void uscita();
    void testoCambiato();
    StatoCampo stato() const;
    void applica(const StatoCampo &s);

    CasellaNumerica *txtValuta;
    TipoBoxNumerico m_tipo;
    int m_decimali = 0;
    int m_maxLength = 0;
    bool m_inCambio = false;
    double m_valore = 0;
};

class ValutaBox final : public BoxNumerico
{
    Q_OBJECT
public:
    explicit ValutaBox(QWidget *parent = nullptr);
};

class PrezzoBox final : public BoxNumerico
{
    Q_OBJECT
public:
    explicit PrezzoBox(QWidget *parent = nullptr);
};

// QuantitàBox: the accent stays in the object name.
class QuantitaBox final : public BoxNumerico
{
    Q_OBJECT
public:
    explicit QuantitaBox(QWidget *parent = nullptr);
};

class CambioBox final : public BoxNumerico
{
    Q_OBJECT
public:
    explicit CambioBox(QWidget *parent = nullptr);
};
