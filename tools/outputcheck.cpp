#include "outputcheck.h"

#include "rawfilenames.h"

namespace cm::cli {

bool outputIsNoInput(const char* command, const QString& output, const std::vector<NamedFile>& inputs, Io& io)
{
    // A name that is not UTF-8 is written under a stand-in first: the file
    // it replaces is the one typed.
    const NamedFile written{QString(), output, io.names ? io.names->writtenTarget(output) : QByteArray()};
    const QString problem = outputOverInputProblem(written, inputs);
    if (problem.isEmpty())
        return true;
    io.err << command << ": " << problem << "\n";
    return false;
}

bool imagePatternIsNoInput(const char* command, const QString& pattern, const std::vector<NamedFile>& inputs,
                           Io& io)
{
    const QString problem = imagePatternOverInputProblem(pattern, inputs);
    if (problem.isEmpty())
        return true;
    io.err << command << ": " << problem << "\n";
    return false;
}

} // namespace cm::cli
