#pragma once

#include "controls/ui/DialogoBase.h"
#include "shell/AzzeraArchivi.h"

#include <memory>

namespace Ui {
class frmAzzeraArchivi;
}

// The archive reset, rebuild and compaction window: the operation comes from the session
// (OperazioneArchivi); a run that gets past its questions closes the window.
class frmAzzeraArchivi final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmAzzeraArchivi(QWidget *parent = nullptr);
    ~frmAzzeraArchivi() override;

    AzzeraArchivi::Operazione operazione() const { return m_operazione; }
    void Esegui();

private:
    AzzeraArchivi::Scelte scelte() const;
    bool dataRichiesta(QWidget *campo, const QDate &data);

    std::unique_ptr<Ui::frmAzzeraArchivi> ui;
    AzzeraArchivi m_motore;
    AzzeraArchivi::Operazione m_operazione;
};
