#pragma once

#include "shell/TabellaComandi.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMdiArea;

// The command dispatcher of the main window (Esegui_Comando_Form): a tool's name or a code
// field's F3 command opens the window the command table names, through the window registry,
// with the table's properties set, or runs one of the main window's small actions.
class EsecutoreComandi : public QObject
{
    Q_OBJECT
public:
    EsecutoreComandi(QWidget *principale, QMdiArea *area);

    void Esegui_Comando_Form(const QString &comando);
    // Loaded windows other than the main one.
    int FormAperte() const;
    // A top-level window the user opened and must close: not a menu, a tip or a tool bar
    // dragged off the main window.
    static bool finestraDiProgramma(const QWidget *w);
    // Whether the command can run here: its window is registered, or its action is provided.
    bool disponibile(const QString &comando) const;

    // The main window's own actions (arranging windows, the manual, the custom buttons, ...).
    using Azione = std::function<void(const TabellaComandi::Comando &)>;
    void impostaAzione(TabellaComandi::Speciale s, Azione a) { m_azioni.insert(int(s), std::move(a)); }
    // A window the main window opens itself (company management): the guard runs, then this.
    void impostaApertura(const QString &nomeFinestra, std::function<void()> apri)
    {
        m_aperture.insert(nomeFinestra, std::move(apri));
    }
    // The main window's own count of open windows, when it keeps one.
    std::function<int()> contaFinestre;
    // Run after "Parametri per pulsanti personalizzati" closes.
    std::function<void()> dopoPulsanti;
    // The bill-of-materials copy (source, target); unset, the shared rules copy it.
    std::function<bool(const QString &, const QString &)> duplicaDistinta;

    // The window the last command opened (or brought forward), for the caller's checks.
    QWidget *ultimaFinestra() const { return m_ultima; }

signals:
    void finestraAperta(QWidget *finestra, const QString &comando);

private:
    QWidget *istanzaCaricata(const QString &nomeFinestra) const;
    QWidget *creaFinestra(const TabellaComandi::Comando &c);
    void mostraNonModale(QWidget *w, bool inPrimoPiano);
    void mostraModale(QWidget *w, const QString &comando);
    void sistemaFinestra(QWidget *w);
    void sottoLeBarre(QWidget *w) const;
    void controlloGenerazione(QWidget *w, bool controlloA);

    QWidget *m_principale;
    QPointer<QMdiArea> m_area;
    QHash<int, Azione> m_azioni;
    QHash<QString, std::function<void()>> m_aperture;
    QPointer<QWidget> m_ultima;
};
