#include "hw/BoardIdentification.h"

#include <cstdint>
#include <cstring>

#include "platform/DynamicLibrary.h"
#include "platform/ProgramFolder.h"

void IdentifyBoard(const std::filesystem::path& library, char (&boardModel)[kBoardModelSize]) {
  platform::DynamicLibrary boardQuery(library);
  std::memset(boardModel, 0, kBoardModelSize);
  using GetModelFunction = std::int32_t (*)(char* buffer);
  if (auto getModel = boardQuery.Function<GetModelFunction>("GetModel")) getModel(boardModel);
  // A name that filled the whole buffer still ends here.
  boardModel[kBoardModelSize - 1] = '\0';
}

void IdentifyBoard(char (&boardModel)[kBoardModelSize]) {
  IdentifyBoard(std::filesystem::path(platform::ProgramFolder()) / "libboardquery.so", boardModel);
}
