#pragma once

#include "documents/ManipolazioneDocumenti.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmManipolazioneDocumenti;
}
class QAction;
class QToolBar;

// "Manipolazione documenti": the documents of one header table listed, and the selected one
// renumbered, given another warehouse causal, or (invoices) its due-dates and accounting flags
// set by hand.
class frmManipolazioneDocumenti final : public QWidget
{
    Q_OBJECT

public:
    explicit frmManipolazioneDocumenti(QWidget *parent = nullptr);
    ~frmManipolazioneDocumenti() override;

    void CaricaDocumenti();
    void VariaNumeroDoc();
    void VariaCausale();
    void VariaStatoGeneratoScadenze();
    void VariaStatoElaborata();

    QAction *strumento(const QString &nome) const;
    // The causal box: the answer, nullopt when cancelled (tests answer in its place).
    std::function<std::optional<QString>(const QString &proposta)> chiediCausale;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QString tabella() const;
    int selezionato() const;
    void aggiornaRiga(int i);
    void variaFlag(bool stampata);

    std::unique_ptr<Ui::frmManipolazioneDocumenti> ui;
    std::unique_ptr<ManipolazioneDocumenti> m_motore;
    QToolBar *m_barra = nullptr;
    QList<DocumentoManipolazione> m_documenti;
    bool m_aperta = false;
};
