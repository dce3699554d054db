/*
 * Declares the window that plugs the note archive's key formatting, status texts, mandatory checks
 * and saving into frmAnagraficaBase, with the base's F3 hook emptied.
 */
#pragma once

#include "controls/frmAnagraficaBase.h"

#include <memory>

namespace Ui {
class frmNoteAggiuntive;
}

// "Archivio note aggiuntive": keeps the reusable text blocks of [Note aggiuntive].
class frmNoteAggiuntive final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmNoteAggiuntive(QWidget *parent = nullptr);
    // Needs Ui::frmNoteAggiuntive complete where it is defined.
    ~frmNoteAggiuntive() override;

    bool Salva_Record() override;

protected:
    QString formattaChiave(const QString &testo) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    bool verificaObbligatori() override;
    void F3Chiave() override {}

private:
    std::unique_ptr<Ui::frmNoteAggiuntive> ui;
};
