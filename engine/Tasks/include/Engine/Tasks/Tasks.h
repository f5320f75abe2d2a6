#pragma once
// Frame-loop tasks: Task<T>, cancellation, awaitables, completion sources (docs/tasks.md).
#include <Engine/Tasks/Awaitables.h>
#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/CompletionSource.h>
#include <Engine/Tasks/Scheduler.h>
#include <Engine/Tasks/Task.h>
