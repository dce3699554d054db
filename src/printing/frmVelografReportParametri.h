#pragma once

#include "printing/ParametriReport.h"

#include <QDialog>

#include <memory>

class QAction;
class QPlainTextEdit;
class QStatusBar;
class QTableWidget;

namespace Ui {
class frmVelografReportParametri;
}

// The values of a custom report's parameters, and its statement to look at or edit.
class frmVelografReportParametri : public QDialog
{
    Q_OBJECT

public:
    explicit frmVelografReportParametri(QWidget *parent = nullptr);
    ~frmVelografReportParametri() override;

    bool premutoOk = false;
    // The parameters as typed and the statement as edited, valid when premutoOk.
    ParametriReport risultato;

    // Fills the window from a parameter file; false (the user told) when it cannot be read.
    bool CaricaDati(const QString &nomeFileIni);
    // Fills the window from parameters already read.
    void mostraParametri(const ParametriReport &p);
    void Esegui_Comando_Form(const QString &comando);

    QTableWidget *vsGriglia;
    QPlainTextEdit *txtSQL;
    QStatusBar *stbStato;
    QAction *mnuOk;
    QAction *mnuAnnulla;

private:
    void InitGriglie();
    void valoreCambiato(int riga, int colonna);
    void rigaCorrente(int riga);
    void messaggio(const QString &testo);

    std::unique_ptr<Ui::frmVelografReportParametri> ui;
    ParametriReport m_parametri;
    bool m_caricamento = false;
};

// Installs the window above as the one every report asks its parameters with.
void installaFinestraParametriReportQt();
