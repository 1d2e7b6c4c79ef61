#include "match/GameManager.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Flag.h"
#include "pieces/MatchEvents.h"
#include "pieces/OnlineMatch.h"
#include "pieces/PieceSignals.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/services/AdvertService.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Random.h"
#include "platform/services/ReplayShelf.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "presentation/SoundManager.h"
#include "rules/MatchEnd.h"

namespace horde {

namespace {

// The clock's last ten seconds tick; above this they are silent.
constexpr std::int32_t LAST_TICKING_SECOND = 10;

// The online clock's seconds; the ticking seconds show in red, so the clock is seen to run out.
void ShowClock(std::int32_t secondsLeft) {
  GameView::SetText("ClockTimeTxt", std::to_string(secondsLeft));
  const bool runningOut = secondsLeft <= LAST_TICKING_SECOND;
  GameView::SetTextColor("ClockTimeTxt", runningOut ? GameView::RedColor.ToColor() : Color{});
}

// The fade back to the menu runs at this speed.
constexpr float QUIT_FADE_DAMPING = 2.0f;

SceneObject* Element(const std::string& name) {
  auto* globals = Globals::Instance();
  return globals ? globals->StageObject(name) : nullptr;
}

void SetElementActive(const std::string& name, bool active) {
  if (auto* element = Element(name)) element->SetActive(active);
}

bool LocalPlaysLeft(GameSide pcSide) {
  if (Globals::IS_SINGLE_PLAYER) return pcSide == GameSide::RightSide;
  auto* multi = OnlineMatch::Instance();
  return multi && multi->PlayerSide() == GameSide::LeftSide;
}

void PlayEffect(const std::string& clip) {
  if (auto* sounds = SoundManager::Instance())
    if (auto* sfx = sounds->SFX()) sfx->PlayOneShot(clip);
}

void ReportMatch(MatchEventKind kind, GameSide side, const std::string& how = "") {
  MatchEvents::Report(kind, Time().time, [&](MatchEvent& event) {
    event.side = side;
    event.how = how;
  });
}

MatchPosition* BoardMatch() {
  TileManager* board = TileManager::Instance();
  return board ? &board->Match() : nullptr;
}

}  // namespace

GameManager::GameManager() {
  // The match bound in the engine when a signal comes takes it.
  static constexpr char owner = 0;
  PieceSignals& signals = PieceSignals::Current();
  signals.armiesChanged.Connect(&owner, [] {
    if (GameManager* match = Instance()) {
      match->UpdateStats();
      match->CloseInfo();
    }
  });
  signals.flagReached.Connect(&owner, [](Flag& flag) {
    if (GameManager* match = Instance()) {
      match->ShowStars(flag);
      match->IsGameOver(true);
    }
  });
  // The end itself the rules decided with the move; these are the moments it may be shown.
  signals.flagCaptured.Connect(&owner, [](GameSide) {
    if (GameManager* match = Instance()) match->ShowDecidedEnd();
  });
  signals.deathShown.Connect(&owner, [](GameSide) {
    if (GameManager* match = Instance()) match->ShowDecidedEnd();
  });
}

void GameManager::Start() {
  Globals::IS_IN_GAME = true;
  cloudInfo = Element("InfoBubble");
  if (auto* element = Element("Stars")) stars = element->GetComponent<ParticleEffect>();
  // Single-player matches have no turn clock and no time limit.
  if (Globals::IS_SINGLE_PLAYER) SetElementActive("ClockDisplay", false);
  if (MatchPosition* boardMatch = BoardMatch()) boardMatch->turnKeeper = this;
  if (auto* soldiers = SoldierManager::Instance()) soldiers->RememberStartingArmy();
  // Listening before the match begins: a single-player match's first turn comes in InitGame.
  if (!ReplayShelf::Folder().empty()) replay = std::make_shared<ReplayRecorder>();
  InitGame();
  if (replay) replay->Begin();
  ShutdownScreens();
}

void GameManager::OnDestroy() {
  if (MatchPosition* boardMatch = BoardMatch(); boardMatch && boardMatch->turnKeeper == this)
    boardMatch->turnKeeper = nullptr;
  // A match left before its end is kept too, up to where it stopped.
  if (replay && !replay->HasEnded()) KeepReplay(IsDecided());
}

void GameManager::KeepReplay(bool sayIfFailed) {
  if (!replay) return;
  // A scene closed before its match began holds no armies and no date: nothing to watch, and
  // a file the Replays screen would list as broken.
  if (!replay->HasBegun()) {
    replay.reset();
    return;
  }
  const rules::Replay finished = replay->Finished();
  const std::string opponent = finished.names[static_cast<int>(Opposite(finished.player))];
  auto write = ReplayShelf::Keep(ReplayShelf::FileName(finished.date, opponent), rules::WriteReplay(finished));
  replay.reset();
  if (sayIfFailed) StartSequence(SayIfReplayFailed(std::move(write)));
}

Sequence GameManager::SayIfReplayFailed(std::shared_future<std::string> write) {
  while (write.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await NextFrame();
  const std::string error = write.get();
  if (error.empty()) co_return;
  Log::Write("replay: " + error);
  GameView::SetText("MsgWinner", "This match's replay could not be saved.");
}

bool GameManager::EndsTurnBeforeStep(GameSide mover) const {
  if (Globals::IS_SINGLE_PLAYER) return false;
  auto* multi = OnlineMatch::Instance();
  return multi && mover == multi->PlayerSide();
}

bool GameManager::HoldsAttack(GameSide mover, Tile& from, Tile& to) {
  if (Globals::IS_SINGLE_PLAYER) return false;
  auto* multi = OnlineMatch::Instance();
  return multi && mover == multi->PlayerSide() && multi->HoldsAttack(from, to);
}

rules::Selector GameManager::WhoSelects() const {
  rules::Selector who;
  who.paused = isPaused;
  if (Globals::IS_SINGLE_PLAYER) {
    who.side = Opposite(pcSide);
    who.computerThinking = isPcPlaying;
    return who;
  }
  const OnlineMatch* online = OnlineMatch::Instance();
  who.side = online ? online->PlayerSide() : GameSide::LeftSide;
  who.waitingForOpponent = !online || !online->IsMyTurn() || online->HoldsInput();
  return who;
}

void GameManager::EndTurn(GameSide mover, Tile& from, Tile& to, rules::MoveResult result) {
  // The position has passed the turn with the move; taking the flag kept it, and the match
  // ends through the capture instead.
  if (Globals::IS_SINGLE_PLAYER) {
    if (result != rules::MoveResult::FlagTaken) BeginTurn();
    return;
  }
  if (EndsTurnBeforeStep(mover)) {
    // The capture still goes to the opponent, whose device ends the match the same way.
    if (result == rules::MoveResult::FlagTaken) {
      if (auto* multi = OnlineMatch::Instance()) multi->SendMove(&from, &to);
    } else {
      BeginTurn(&from, &to);
    }
  } else if (result != rules::MoveResult::FlagTaken) {
    ShowTurn();
  }
}

void GameManager::InitGame() {
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return;
  if (Globals::IS_SINGLE_PLAYER) {
    // Building the computer's army seeds the generator; the two draws below come after it.
    soldiers->InitPcBoard();
    pcSide = static_cast<GameSide>(Random::Range(0, 2));
    if (pcSide == GameSide::LeftSide) soldiers->FlipSide();
    // The draw names the side that waits; the other one moves first.
    const GameSide waiting = static_cast<GameSide>(Random::Range(0, 2));
    soldiers->HideAllSoldiers();
    // The match: the pieces as they now stand, the sides drawn.
    soldiers->BuildPosition(Opposite(waiting));
    if (MatchPosition* boardMatch = BoardMatch()) boardMatch->drawRule = rules::DrawRule::OnZombie;
    CountStartingArmies();
    UpdateStats();
    BeginTurn();
  } else {
    // The side that created the room moves first.
    soldiers->BuildPosition(GameSide::LeftSide);
    // Online the mover's device draws for every attack of a copycat and sends the rank.
    if (MatchPosition* boardMatch = BoardMatch()) boardMatch->drawRule = rules::DrawRule::OnAnyAttack;
    CountStartingArmies();
    UpdateStats();
    // An online match cannot be restarted, nor a move taken back.
    SetElementActive("ResetBtn", false);
    ShowTakeBack();
    GameView::DisableButton("ResetWinBtn");
    StartSequence(CountTime());
  }
  if (cloudInfo) cloudInfo->SetActive(false);
  if (stars) stars->Stop();
  UpdateTitles();
}

void GameManager::PassTurn(Tile* oldTile, Tile* newTile) {
  if (MatchPosition* boardMatch = BoardMatch()) boardMatch->Turn(Opposite(boardMatch->Turn()));
  BeginTurn(oldTile, newTile);
}

void GameManager::BeginTurn(Tile* oldTile, Tile* newTile) {
  ShowTurn();
  if (!Globals::IS_SINGLE_PLAYER) {
    if (auto* multi = OnlineMatch::Instance()) multi->SendMove(oldTile, newTile);
    return;
  }
  if (CURRENT_TURN == pcSide && !isPcPlaying) {
    isPcPlaying = true;
    if (auto* soldiers = SoldierManager::Instance()) StartSequence(soldiers->MakeRandomMove());
  } else {
    isPcPlaying = false;
  }
}

void GameManager::ShowTurn() {
  const GameSide turn = CURRENT_TURN;
  ReportMatch(MatchEventKind::Turn, turn);
  GameView::SetImage("FlagColor", turn == GameSide::LeftSide ? blueFlagSprite : redFlagSprite);
  ShowTakeBack();
}

std::string GameManager::SinglePlayerTitle() {
  // The Easy computer is the game's own; the stronger levels say which one is playing.
  const SoldierManager* soldiers = SoldierManager::Instance();
  const computer::Level level = soldiers ? soldiers->pcLevel : computer::Level::Easy;
  if (level == computer::Level::Easy) return "Single Player";
  return std::string("Single Player - ") + computer::LevelName(level);
}

void GameManager::UpdateTitles() {
  GameView::SetText("TitleGame", Globals::IS_SINGLE_PLAYER ? SinglePlayerTitle() : "Multi Player");
  std::string localName;
  std::string otherName;
  if (Globals::IS_SINGLE_PLAYER) {
    localName = PlayerSettings::WindowName();
    otherName = "COM";
  } else if (auto* multi = OnlineMatch::Instance()) {
    localName = multi->RealUsername();
    otherName = multi->RealEnemyUsername();
  }
  const bool localLeft = LocalPlaysLeft(pcSide);
  GameView::SetText("LeftSideNameTxt", localLeft ? localName : otherName);
  GameView::SetText("RightSideNameTxt", localLeft ? otherName : localName);
}

Sequence GameManager::CountTime() {
  // The chain may run on another object than this one; it ends if the match scene went.
  Ref<GameManager> self(this);
  auto* multi = OnlineMatch::Instance();
  if (!multi || !multi->IsMyTurn()) {
    currentTurnSecondsLeft = Globals::MAX_TURN_TIME;
    ShowClock(Globals::MAX_TURN_TIME);
    co_await NextFrame();
    co_return;
  }
  co_await WaitSeconds(1);
  if (!self) co_return;
  --currentTurnSecondsLeft;
  if (currentTurnSecondsLeft >= 0 && currentTurnSecondsLeft <= LAST_TICKING_SECOND) {
    if (auto* sounds = SoundManager::Instance())
      PlayEffect(currentTurnSecondsLeft % 2 == 1 ? sounds->ClockTickOne() : sounds->ClockTickTwo());
  }
  multi = OnlineMatch::Instance();
  if (currentTurnSecondsLeft == -1 && multi && multi->EndsFromService()) {
    // The service ends the turn (its deadline and grace) and says how; a move still on its way
    // may beat the deadline there.
    currentTurnSecondsLeft = 0;
    co_return;
  }
  if (currentTurnSecondsLeft == -1) {
    if (multi) {
      WinGame(Opposite(multi->PlayerSide()), "You didn't make a move!");
      multi->SendGameQuit(multi->RealUsername() + "'s turn time is over");
    }
    co_await NextFrame();
    co_return;
  }
  ShowClock(currentTurnSecondsLeft);
  co_await CountTime();
}

void GameManager::ShowTurnSecondsLeft(std::int32_t secondsLeft) {
  currentTurnSecondsLeft = std::max<std::int32_t>(0, secondsLeft);
  ShowClock(currentTurnSecondsLeft);
}

const char* GameManager::TakeBackRefusal() const {
  if (!Globals::IS_SINGLE_PLAYER) return TAKE_BACK_ONLINE;
  const MatchPosition* boardMatch = BoardMatch();
  // A flag taken ends the match once its capture has been shown; isGameOver would refuse the
  // next match too, since a reset keeps it set.
  if (!boardMatch || boardMatch->IsDecided() || boardMatch->Position().FlagTakenBy()) return TAKE_BACK_DECIDED;
  if (isPaused) return TAKE_BACK_PAUSED;
  const rules::Match& match = boardMatch->Match();
  for (std::size_t i = 0; i < match.Record().size(); ++i)
    if (match.MoverOf(i) != pcSide) return nullptr;
  return TAKE_BACK_NOTHING;
}

bool GameManager::TakeBack() {
  if (TakeBackRefusal()) return false;
  MatchPosition* boardMatch = BoardMatch();
  auto* soldiers = SoldierManager::Instance();
  if (!boardMatch || !soldiers) return false;
  // The computer's turn, if it is thinking, is over: its choice is never played.
  StopAllSequences();
  isPcPlaying = false;
  CloseInfo();
  // Back over the computer's replies to the player's last move, then that move.
  while (boardMatch->Match().MoverOf(boardMatch->Match().Record().size() - 1) == pcSide) boardMatch->TakeBack();
  boardMatch->TakeBack();
  soldiers->ShowPosition(boardMatch->Position(), pcSide);
  if (replay)
    replay->TakeBack(static_cast<int>(boardMatch->Match().Record().size()), rules::ToMillis(Time().time),
                     soldiers->Catalog());
  UpdateStats();
  BeginTurn();
  return true;
}

void GameManager::ShowTakeBack() {
  if (!Globals::IS_SINGLE_PLAYER) {
    SetElementActive("TakeBackBtn", false);
    SetElementActive("TakeBackTxt", false);
    return;
  }
  const char* refusal = TakeBackRefusal();
  if (refusal)
    GameView::DisableButton("TakeBackBtn");
  else
    GameView::EnableButton("TakeBackBtn");
  GameView::SetText("TakeBackTxt", refusal ? refusal : "");
}

void GameManager::WinGame(GameSide winSide, std::optional<std::string> msg) {
  // Without a message the only other caller, the death check, says its own cause.
  const std::string how = msg ? *msg : rules::FLAG_END;
  Finish(winSide, std::move(msg), how);
}

void GameManager::Finish(GameSide winSide, std::optional<std::string> msg, const std::string& how) {
  // Two deaths that finish in one frame each ask for the end: the first one decides.
  MatchPosition* boardMatch = BoardMatch();
  if (!boardMatch || boardMatch->IsDecided()) return;
  if (auto* multi = Globals::IS_SINGLE_PLAYER ? nullptr : OnlineMatch::Instance();
      multi && multi->EndsFromService() && !showingVerdict) {
    multi->SawEnd(winSide, how);
    return;
  }
  boardMatch->Finish(winSide, how);
  ReportMatch(MatchEventKind::Win, winSide, how);
  bool won = false;
  if (Globals::IS_SINGLE_PLAYER) {
    won = winSide != pcSide;
  } else if (auto* multi = OnlineMatch::Instance()) {
    won = winSide == multi->PlayerSide();
  }
  auto* sounds = SoundManager::Instance();
  ShowEnd(won ? "You Won !" : "You Lost !", msg,
          !sounds ? ""
          : won   ? sounds->SinglePlayerWin()
                  : sounds->SinglePlayerLose());
}

void GameManager::EndFromOnline(std::optional<GameSide> winner, const std::string& text, const std::string& how) {
  showingVerdict = true;
  if (winner)
    Finish(*winner, text, how);
  else
    CutOff(text);
  showingVerdict = false;
}

void GameManager::KeepOpenedArmy(GameSide opponent, const std::vector<std::string>& pieces, const std::string& matchId,
                                 const std::array<std::string, 2>& seeds) {
  if (replay) replay->Opened(opponent, pieces, matchId, seeds);
}

void GameManager::CutOff(const std::string& msg) {
  MatchPosition* boardMatch = BoardMatch();
  if (!boardMatch || boardMatch->IsDecided()) return;
  boardMatch->Finish(std::nullopt, msg);
  ShowEnd(CUT_OFF_TITLE, msg, "");
}

void GameManager::ShowEnd(const std::string& title, const std::optional<std::string>& msg, const std::string& sound) {
  AdvertService::Shared().Show();
  isGameOver = true;
  auto* soldiers = SoldierManager::Instance();
  if (soldiers) soldiers->CoverAllSoldiers();
  SetElementActive("WinWindow", true);
  GameView::SetText("TitleWinner", title);
  if (!sound.empty()) PlayEffect(sound);
  // Without a reason the window keeps whatever text it has.
  if (msg) GameView::SetText("MsgWinner", *msg);
  KeepReplay(IsDecided());
  CloseInfo();
  if (auto* sounds = SoundManager::Instance())
    if (auto* music = sounds->Music()) music->Stop();
  GameView::MakeScreenDark();
  // Pause does nothing in a decided match, so its button shows it; a reset's resume frees it.
  if (auto* globals = Globals::Instance(); globals && globals->StageObjects().count("PauseBtn"))
    GameView::DisableButton("PauseBtn");
  isPaused = true;
  ShowTakeBack();
  // Every wait stands still from here, the turn clock and the pending triggers included.
  Time().timeScale = 0;
}

bool GameManager::IsDecided() const {
  const MatchPosition* boardMatch = BoardMatch();
  return boardMatch && boardMatch->IsDecided();
}

void GameManager::ShowDecidedEnd() {
  const MatchPosition* boardMatch = BoardMatch();
  if (!boardMatch) return;
  if (const auto end = boardMatch->EndToShow(); end && end->winner) Finish(*end->winner, std::nullopt, end->how);
}

GameSide GameManager::LocalSide() const { return LocalPlaysLeft(pcSide) ? GameSide::LeftSide : GameSide::RightSide; }

void GameManager::CountStartingArmies() {
  const MatchPosition* boardMatch = BoardMatch();
  if (!boardMatch) return;
  const rules::Position& start = boardMatch->Match().Start();
  totalSoldiersLocalSide = start.Soldiers(LocalSide());
  totalSoldiersEnemySide = start.Soldiers(Opposite(LocalSide()));
}

void GameManager::UpdateStats() {
  const MatchPosition* boardMatch = BoardMatch();
  if (!boardMatch) return;
  const std::string local =
      std::to_string(boardMatch->ShownSoldiers(LocalSide())) + " / " + std::to_string(totalSoldiersLocalSide);
  const std::string enemy =
      std::to_string(boardMatch->ShownSoldiers(Opposite(LocalSide()))) + " / " + std::to_string(totalSoldiersEnemySide);
  const bool localLeft = LocalPlaysLeft(pcSide);
  GameView::SetText("ZombiesLeftText", localLeft ? local : enemy);
  GameView::SetText("ZombiesRightText", localLeft ? enemy : local);
}

void GameManager::ShowStars(Flag& flag) {
  if (!stars) return;
  stars->Object().SetPosition(flag.Object().Position());
  stars->Play();
}

void GameManager::ResetMatch() {
  // The bubble's sequence ends with its piece below, so nothing else would ever close it.
  CloseInfo();
  auto* soldiers = SoldierManager::Instance();
  // Among these is a computer move that is still waiting.
  if (soldiers) soldiers->StopAllSequences();
  StopAllSequences();
  if (auto* sounds = SoundManager::Instance())
    if (auto* music = sounds->Music()) music->Play();
  if (auto* tiles = TileManager::Instance()) tiles->ClearTiles();
  if (soldiers) {
    soldiers->ClearSoldiers();
    soldiers->LoadStrategy();
  }
  isPcPlaying = false;
  // A match reset before its end is kept up to there; the new one gets its own replay.
  if (replay) KeepReplay(false);
  if (!ReplayShelf::Folder().empty()) replay = std::make_shared<ReplayRecorder>();
  InitGame();
  if (replay) replay->Begin();
  ResumeGame();
  auto* globals = Globals::Instance();
  if (globals && globals->StageObjects().count("WinWindow")) {
    GameView::SetText("MsgWinner", "");
    SetElementActive("WinWindow", false);
  }
}

void GameManager::QuitGame() {
  Time().timeScale = 1;
  SetElementActive("PauseWindow", false);
  if (auto* soldiers = SoldierManager::Instance()) Destroy(soldiers->Object());
  if (auto* sounds = SoundManager::Instance()) Destroy(sounds->Object());
  if (auto* tiles = TileManager::Instance()) Destroy(tiles->Object());
  if (auto* multi = OnlineMatch::Instance()) Destroy(multi->Object());
  Globals::IS_IN_GAME = false;
  FadeToScene("Main_Scene", GameView::transitionColor, QUIT_FADE_DAMPING);
}

void GameManager::FixIntegrity() {
  if (auto* tiles = TileManager::Instance()) tiles->Fix();
  if (auto* soldiers = SoldierManager::Instance()) soldiers->Fix();
}

void GameManager::ShutdownScreens() {
  SetElementActive("PauseWindow", false);
  SetElementActive("WinWindow", false);
  SetElementActive("InfoBubble", false);
}

void GameManager::ResumeGame() {
  SetElementActive("PauseWindow", false);
  GameView::EnableButton("PauseBtn");
  GameView::MakeScreenNormal();
  isPaused = false;
  ShowTakeBack();
  Time().timeScale = 1;
}

void GameManager::CloseInfo() {
  if (!isDescriptionOpen) return;
  if (cloudInfo) cloudInfo->SetActive(false);
  isDescriptionOpen = false;
}

}  // namespace horde
