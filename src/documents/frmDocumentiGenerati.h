#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/DocumentiGenerati.h"
#include "documents/GenerazioneDocumenti.h"

#include <functional>
#include <memory>

namespace Ui {
class frmDocumentiGenerati;
}
class ModelloDocumentiGenerati;
class QAction;
class QTableView;
class QToolBar;

// The list of generated documents of a document type: opens a row's document in the document
// window that owns the list, and prints all rows or the selected ones in one batch through the
// type's print (one job, or one PDF and one e-mail per document). Nothing is asked during the
// batch: its messages go to the batch log.
class frmDocumentiGenerati final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmDocumentiGenerati(QWidget *parent = nullptr);
    ~frmDocumentiGenerati() override;

    // The owner's type and how it opens a document.
    void imposta(const QString &docVe, std::function<void(qint64, const QString &)> apri);
    // A trial run's list: nothing is mailed, archived or written as an e-invoice.
    void impostaProva(bool prova) { m_prova = prova; }
    // The plans' folder of the run (a trial's copy of the company lies elsewhere); empty: the
    // company's.
    void impostaCartellaPiani(const QString &cartella) { m_cartellaPiani = cartella; }
    // Where the batch's messages go; without one they are shown together at the end.
    void impostaRegistro(std::function<void(const QString &)> registro) { m_registro = std::move(registro); }

    void ImpostazioneAutomaticaTitoloForm();
    void CaricaFattureGenerate();
    void CaricaFattureGenerate(const QList<DocumentoGenerato> &documenti);
    void CaricaFattureGenerateDaContratti();
    // The invoices a contracts' run saved (a refused one is not listed).
    void CaricaFattureGenerateDaContratti(const QList<DocumentoGenerato> &documenti);
    void CaricaTuttiDocumenti();
    // The supplier orders a generation run saved, by the numbers they took.
    void CaricaOrdiniGenerati(const QList<DocumentoGenerato> &documenti);
    // Row from 1; 0 the current row.
    void Apri(int riga = 0);
    void Seleziona();
    bool Stampa_Automatica(bool soloSelezionate);

    int ScadenzeAgg = 0;
    int ProvvigioniAgg = 0;

    const QList<RigaDocumentoGenerato> &righe() const;
    QTableView *griglia() const;
    QAction *strumento(const QString &nome) const;

private:
    void Init_Griglie();
    void carica(const QList<RigaDocumentoGenerato> &righe);
    void registra(const QString &testo);
    QString cartellaPiani() const;

    std::unique_ptr<Ui::frmDocumentiGenerati> ui;
    ModelloDocumentiGenerati *m_modello;
    QToolBar *m_barra;
    QString m_docVe = QStringLiteral("FATTURA DIFFERITA");
    std::function<void(qint64, const QString &)> m_apri;
    std::function<void(const QString &)> m_registro;
    QStringList m_registroRaccolto;
    QString m_cartellaPiani;
    bool m_prova = false;
};
