#pragma once

#include "controls/RigheTrasferimento.h"

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QMenu;

// Dragging the rows of one row grid onto another: the drag carries the source window in a mime
// type of our own, so only the program's own grids take it.
class DatiTrascinamentoRighe : public QMimeData
{
    Q_OBJECT
public:
    static QString tipoMime();
    explicit DatiTrascinamentoRighe(QObject *sorgente);
    // The source window, or nullptr when it has gone.
    SorgenteTrasferimento *sorgente() const;

private:
    QPointer<QObject> m_sorgente;
};

// The drag and drop of a row grid. Armed ("Trasferisci dati corpo" in its menu) the grid shows
// the hand pointer and a drag with the left button carries its window as a source; disarmed
// ("Annulla operaz. trasfer.", or the drop) it is an ordinary grid again. Every such grid takes
// a drop of an armed grid, its own included, and hands the source to `alRilascio`.
class GrigliaTrasferimento : public QObject
{
    Q_OBJECT
public:
    using Rilascio = std::function<void(SorgenteTrasferimento &)>;
    // `finestra` is the window (a SorgenteTrasferimento) the grid belongs to.
    GrigliaTrasferimento(QAbstractItemView *griglia, QObject *finestra, Rilascio alRilascio);

    void arma(bool armata);
    bool armata() const { return m_armata; }
    // The grid menu's two entries that arm ("Trasferisci dati corpo", or the caption given) and
    // disarm it ("Annulla operaz. trasfer.").
    void vociMenu(QMenu &menu, const QString &testoArma = QStringLiteral("Trasferisci dati corpo"));
    // What a drop of that mime data does; false when it carries no live source.
    bool rilascia(const QMimeData *dati);

    // The transfer window of the program, for destinations whose folder cannot name it: the
    // folder that holds it installs it at start.
    using Apertura = std::function<void(SorgenteTrasferimento &, DestinazioneTrasferimento &, QWidget *)>;
    static void impostaApertura(Apertura apertura);
    static bool apriTrasferimento(SorgenteTrasferimento &sorgente,
                                  DestinazioneTrasferimento &destinazione,
                                  QWidget *proprietario);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void trascina();

    QAbstractItemView *m_griglia;
    QPointer<QObject> m_finestra;
    Rilascio m_alRilascio;
    bool m_armata = false;
    bool m_premuto = false;
    QPoint m_inizio;
};
