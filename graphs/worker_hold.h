#pragma once

// Holds the calculation worker while the user-interface thread adds, loads or closes graph
// documents. hold() returns once the worker is outside the graph feed and keeps it there until
// release(); with no worker both do nothing. The graph commands never nest holds.
// The run control implements it; tests use a recording fake.
class WorkerHold {
  public:
    virtual ~WorkerHold() = default;
    virtual void hold() = 0;
    virtual void release() = 0;
};

// Takes the hold for the lifetime of a scope.
class HeldWorker {
  public:
    explicit HeldWorker(WorkerHold& worker) : worker_(worker) { worker_.hold(); }
    ~HeldWorker() { worker_.release(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

  private:
    WorkerHold& worker_;
};
